/*
 * Copies the library's current row into the kit line field by field, matching fields by name.
 */
#include "workflow/CopyMatchingFields.h"

#include "data/Dataset.h"

namespace morvale {

void CopyMatchingFields(const Dataset& library, Dataset& kitLine)
{
    // Starts at index 1, so field 0 is never copied.
    for (int i = 1; i < library.fieldCount(); ++i) {
        const QString name = library.fieldName(i);
        if (kitLine.hasField(name))
            kitLine.setAsString(name, library.asString(name));
    }
}

} // namespace morvale
