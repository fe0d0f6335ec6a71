#include "workflow/RowEdit.h"

#include "data/Dataset.h"

namespace morvale {

RowEdit::RowEdit(Dataset& dataset) : m_dataset(dataset)
{
    m_dataset.edit();
}

RowEdit::~RowEdit()
{
    if (m_posted || m_dataset.state() != Dataset::State::Edit)
        return;
    try {
        m_dataset.cancel();
    } catch (...) {
        // Cancelling only drops the edit buffer; an error here must not replace the one in flight.
    }
}

void RowEdit::post()
{
    m_dataset.post();
    m_posted = true;
}

} // namespace morvale
