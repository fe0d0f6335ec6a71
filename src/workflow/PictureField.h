#pragma once

#include <QString>

namespace morvale {

class Dataset;
struct AppConfig;

// Which file holds the picture of a dataset's current row: the same rule for the kit lines and the
// gage library.
class PictureField final
{
public:
    PictureField() = delete;

    // The first field in table order whose upper-cased name contains "PICTURE"; -1 when there is none.
    static int fieldIndex(const Dataset& dataset);

    // The current row's picture field read as text, passed through path substitution when it is on and
    // made a local path. Empty when there is no picture field, no current row or the link is empty:
    // then there is no picture to show.
    static QString filePathOfCurrentRow(const Dataset& dataset, const AppConfig& config);
};

} // namespace morvale
