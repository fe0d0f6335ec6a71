#include "workflow/PictureField.h"

#include "config/AppConfig.h"
#include "config/SubstitutePath.h"
#include "data/Dataset.h"

namespace morvale {

int PictureField::fieldIndex(const Dataset& dataset)
{
    const int count = dataset.fieldCount();
    for (int i = 0; i < count; ++i) {
        if (dataset.fieldName(i).toUpper().contains(QLatin1String("PICTURE")))
            return i;
    }
    return -1;
}

QString PictureField::filePathOfCurrentRow(const Dataset& dataset, const AppConfig& config)
{
    const int field = fieldIndex(dataset);
    if (field < 0 || !dataset.isActive() || dataset.recNo() < 0)
        return {};
    const QString link = dataset.asString(dataset.fieldName(field));
    // Substitution may turn a link into an empty path; either way there is nothing to open.
    if (SubstitutePath(config, link).isEmpty())
        return {};
    return toLocalFilePath(config, link);
}

} // namespace morvale
