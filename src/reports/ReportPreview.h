#pragma once

#include "reports/ReportDefinition.h"
#include "reports/ReportRunner.h"

#include <QMainWindow>

#include <memory>

class QAction;
class QLabel;
class QPrintPreviewWidget;
class QPrinter;

namespace morvale {

// The preview of a report run: an ordinary window (not modal, not kept on top) with the pages and buttons to
// print, zoom and turn pages. It shows the pages as they were laid out when the report ran.
class ReportPreview final : public QMainWindow
{
    Q_OBJECT
public:
    ReportPreview(const QString& reportFile, ReportDefinition report, QList<ReportPageContent> pages,
                  QWidget* parent = nullptr);
    ~ReportPreview() override;

    int pageCount() const { return int(m_pages.size()); }
    int currentPage() const;
    QPrintPreviewWidget* previewWidget() const { return m_preview; }
    const QString& reportFile() const { return m_reportFile; }

    // The printer settings every report prints with: one copy, no duplex, the automatic paper bin, all pages.
    static void applyPrinterSettings(QPrinter& printer);
    // Prints all pages on the printer after applying the settings above.
    void printTo(QPrinter& printer) const;

private:
    void printWithDialog();
    void showPage(int page);
    void updatePageControls();

    QString m_reportFile;
    ReportDefinition m_report;
    QList<ReportPageContent> m_pages;
    std::unique_ptr<QPrinter> m_printer;
    QPrintPreviewWidget* m_preview = nullptr;
    QLabel* m_pageLabel = nullptr;
    QAction* m_first = nullptr;
    QAction* m_previous = nullptr;
    QAction* m_next = nullptr;
    QAction* m_last = nullptr;
};

} // namespace morvale
