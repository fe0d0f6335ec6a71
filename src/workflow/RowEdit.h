#pragma once

#include <QtGlobal>

namespace morvale {

class Dataset;

// One edit of the current row of a dataset. The edit starts on construction; post() writes it. When the
// scope ends without a successful post (an error, or a claim on another row that failed first), the edit
// is cancelled, so the dataset is left browsing its rows and the next command starts clean.
class RowEdit final
{
public:
    explicit RowEdit(Dataset& dataset);
    ~RowEdit();
    Q_DISABLE_COPY_MOVE(RowEdit)

    void post();

private:
    Dataset& m_dataset;
    bool m_posted = false;
};

} // namespace morvale
