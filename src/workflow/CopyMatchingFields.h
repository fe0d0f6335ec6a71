#pragma once

namespace morvale {

class Dataset;

// Copies every field of the library's current row except the first (the key gage_id) into the kit-line
// field of the same name, compared without regard to case, read and written as text. Library fields
// without a kit-line field of that name are skipped. The kit line must be in edit state; posting is left
// to the caller.
void CopyMatchingFields(const Dataset& library, Dataset& kitLine);

} // namespace morvale
