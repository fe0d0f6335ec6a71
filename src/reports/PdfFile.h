#pragma once

#include "reports/PageSink.h"

#include <QString>

#include <memory>

class QPainter;
class QPdfWriter;
class QSaveFile;

namespace morvale {

struct ReportDefinition;

// A PDF file written page by page as a report's pages come, so a long report never needs all its pages in
// memory. The file is written beside its place and put there only by commit(): a run that fails, or a write
// that fails, leaves an older file of that name whole.
class PdfFile final : public PageSink
{
public:
    PdfFile(const QString& path, const ReportDefinition& report, const QString& title);
    ~PdfFile() override;

    void addPage(ReportPageContent page) override;
    // Ends the file; false with the reason in plain words when it could not be written.
    bool commit(QString* error);
    int pageCount() const { return m_pages; }

    // The name with ".pdf" added when it has another extension or none.
    static QString withPdfExtension(const QString& path);

private:
    QString m_path;
    const ReportDefinition& m_report;
    std::unique_ptr<QSaveFile> m_file;
    std::unique_ptr<QPdfWriter> m_writer;
    std::unique_ptr<QPainter> m_painter;
    int m_pages = 0;
    QString m_error;
};

} // namespace morvale
