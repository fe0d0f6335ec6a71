#pragma once

#include "reports/ReportDefinition.h"
#include "reports/ReportPage.h"

#include <functional>

#include <QMainWindow>

#include <memory>

class QAction;
class QLabel;
class QPrintPreviewWidget;
class QPrinter;

namespace morvale {

// The preview of a report run: an ordinary window (not modal, not kept on top) with the pages and buttons to
// print, export a PDF, zoom and turn pages. It shows, prints and exports the pages as they were laid out when
// the report ran.
class ReportPreview final : public QMainWindow
{
    Q_OBJECT
public:
    ReportPreview(const QString& reportFile, ReportDefinition report, QList<ReportPageContent> pages,
                  QWidget* parent = nullptr);
    ~ReportPreview() override;

    int pageCount() const { return int(m_pages.size()); }
    const QList<ReportPageContent>& pages() const { return m_pages; }
    int currentPage() const;
    QPrintPreviewWidget* previewWidget() const { return m_preview; }
    const QString& reportFile() const { return m_reportFile; }

    // The printer settings every report starts from in the print dialog: one copy, no duplex, the automatic
    // paper bin, all pages. The user may choose others there, other pages among them.
    static void applyPrinterSettings(QPrinter& printer);
    // The page numbers (from 1) a printer set to a range prints: all pages, the range from-to cut to the
    // pages there are, or the current page.
    static QList<int> printedPages(const QPrinter& printer, int pageCount, int currentPage);
    // Prints the pages the printer's range names (all, unless the print dialog chose others).
    void printTo(QPrinter& printer) const;
    // Writes the pages to a PDF file (".pdf" is added when the name has another extension or none); false with
    // the reason when the file cannot be written, an older file of that name then stays as it was.
    bool exportPdf(const QString& fileName, QString* error) const;
    // "Export PDF...": asks for the file in a save box, then writes it; a failure is said in a message box.
    void exportPdfWithDialog();
    // Where the save box and the export's messages go; tests set their own.
    void setSaveFileChooser(std::function<QString(const QString& suggested)> chooser) { m_chooseFile = std::move(chooser); }
    void setMessageHandler(std::function<void(const QString&)> handler) { m_message = std::move(handler); }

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
    std::function<QString(const QString&)> m_chooseFile;
    std::function<void(const QString&)> m_message;
};

} // namespace morvale
