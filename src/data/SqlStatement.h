#pragma once

#include <QString>
#include <QVariantList>

namespace morvale {

// A statement with its values, bound to "?" in order.
struct SqlStatement
{
    QString sql;
    QVariantList values;
};

} // namespace morvale
