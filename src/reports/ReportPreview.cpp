/*
 * A top-level window that shows the pages of a finished report run and lets the user print them,
 * export a PDF, zoom and turn pages. The preview widget draws on a printer the window owns, asking
 * ReportPainter to render all stored pages. Printing uses a fresh printer whose dialog choices
 * select pages; printTo renders only those. The page actions move the preview widget's current
 * page. updatePageControls keeps the page label and the enabling of First, Previous, Next and Last
 * in step with the widget's page and page count.
 */
#include "reports/ReportPreview.h"

#include "reports/BarcodeProblems.h"
#include "reports/PdfFile.h"
#include "reports/ReportPainter.h"

#include <QAction>

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QStandardPaths>
#include <QStatusBar>
#include <QToolBar>

#include <algorithm>

namespace morvale {

ReportPreview::ReportPreview(const QString& reportFile, ReportDefinition report, QList<ReportPageContent> pages,
                             QWidget* parent)
    : QMainWindow(parent, Qt::Window),
      m_reportFile(reportFile),
      m_report(std::move(report)),
      m_pages(std::move(pages)),
      m_printer(std::make_unique<QPrinter>(QPrinter::HighResolution))
{
    setObjectName(QStringLiteral("ReportPreview"));
    setWindowTitle(tr("Preview - %1").arg(QFileInfo(reportFile).fileName()));
    // The window frees itself when closed, so a pointer kept by the caller must not be used after
    // that.
    setAttribute(Qt::WA_DeleteOnClose);

    applyPrinterSettings(*m_printer);
    // Full-page mode puts the painter's origin at the paper's corner rather than at the printable
    // area's.
    m_printer->setFullPage(true);
    m_printer->setPageLayout(ReportPainter::pageLayout(m_report));

    m_preview = new QPrintPreviewWidget(m_printer.get(), this);
    m_preview->setObjectName(QStringLiteral("PreviewWidget"));
    // Each time the widget needs its pages it asks for them again, and every stored page is
    // rendered.
    connect(m_preview, &QPrintPreviewWidget::paintRequested, this,
            [this](QPrinter* printer) { ReportPainter::render(m_report, m_pages, *printer); });
    // After a re-render the page count may be new, so the label and the page actions are
    // refreshed.
    connect(m_preview, &QPrintPreviewWidget::previewChanged, this, &ReportPreview::updatePageControls);
    setCentralWidget(m_preview);

    QToolBar* bar = addToolBar(tr("Preview"));
    bar->setObjectName(QStringLiteral("PreviewToolBar"));
    bar->setMovable(false);
    // Makes one toolbar action with its object name, shortcut and handler. It returns the action
    // so the page actions can be kept for enabling and disabling.
    auto add = [this, bar](const QString& name, const QString& text, QKeySequence key, auto slot) {
        QAction* action = bar->addAction(text);
        action->setObjectName(name);
        action->setShortcut(key);
        connect(action, &QAction::triggered, this, slot);
        return action;
    };
    add(QStringLiteral("PrintAction"), tr("Print..."), QKeySequence::Print, [this] { printWithDialog(); });
    add(QStringLiteral("ExportPdfAction"), tr("Export PDF..."), QKeySequence(Qt::CTRL | Qt::Key_E),
        [this] { exportPdfWithDialog(); });
    bar->addSeparator();
    add(QStringLiteral("ZoomInAction"), tr("Zoom In"), QKeySequence::ZoomIn, [this] { m_preview->zoomIn(); });
    add(QStringLiteral("ZoomOutAction"), tr("Zoom Out"), QKeySequence::ZoomOut, [this] { m_preview->zoomOut(); });
    add(QStringLiteral("FitWidthAction"), tr("Page Width"), QKeySequence(), [this] { m_preview->fitToWidth(); });
    add(QStringLiteral("FitPageAction"), tr("Whole Page"), QKeySequence(), [this] { m_preview->fitInView(); });
    bar->addSeparator();
    m_first = add(QStringLiteral("FirstPageAction"), tr("First"), QKeySequence(Qt::CTRL | Qt::Key_Home),
                  [this] { showPage(1); });
    m_previous = add(QStringLiteral("PreviousPageAction"), tr("Previous"), QKeySequence(Qt::Key_PageUp),
                     [this] { showPage(m_preview->currentPage() - 1); });
    m_pageLabel = new QLabel(bar);
    m_pageLabel->setObjectName(QStringLiteral("PageLabel"));
    m_pageLabel->setContentsMargins(8, 0, 8, 0);
    bar->addWidget(m_pageLabel);
    m_next = add(QStringLiteral("NextPageAction"), tr("Next"), QKeySequence(Qt::Key_PageDown),
                 [this] { showPage(m_preview->currentPage() + 1); });
    m_last = add(QStringLiteral("LastPageAction"), tr("Last"), QKeySequence(Qt::CTRL | Qt::Key_End),
                 [this] { showPage(m_preview->pageCount()); });
    bar->addSeparator();
    add(QStringLiteral("CloseAction"), tr("Close"), QKeySequence(Qt::Key_Escape), [this] { close(); });
    bar->setToolButtonStyle(Qt::ToolButtonTextOnly);

    // Codes that could not be printed are said under the pages, so an empty frame is never a riddle.
    BarcodeProblems codes(m_report);
    for (const ReportPageContent& page : std::as_const(m_pages))
        codes.note(page);
    if (!codes.isEmpty()) {
        auto* note = new QLabel(codes.lines().join(QLatin1Char('\n')), this);
        note->setObjectName(QStringLiteral("BarcodeProblemsLabel"));
        note->setStyleSheet(QStringLiteral("color: #b00000"));
        note->setWordWrap(true);
        note->setTextInteractionFlags(Qt::TextSelectableByMouse);
        statusBar()->addWidget(note, 1);
    }

    m_preview->fitToWidth();
    // Filled here so the label already holds text before the widget first reports a change.
    updatePageControls();
    resize(900, 700);
}

ReportPreview::~ReportPreview() = default;

int ReportPreview::currentPage() const
{
    return m_preview->currentPage();
}

void ReportPreview::applyPrinterSettings(QPrinter& printer)
{
    printer.setCopyCount(1);
    printer.setDuplex(QPrinter::DuplexNone);
    printer.setPaperSource(QPrinter::Auto);
    printer.setPrintRange(QPrinter::AllPages);
    // A from-page of 0 means no range; printedPages then falls back to all pages.
    printer.setFromTo(0, 0);
}

QList<int> ReportPreview::printedPages(const QPrinter& printer, int pageCount, int currentPage)
{
    int from = 1;
    int to = pageCount;
    // Worked example with 5 pages: a range 2 to 9 gives 2..5, and a range 2 to 0 gives 2..5 as
    // well. A current page of 7 gives page 5 alone.
    if (printer.printRange() == QPrinter::PageRange && printer.fromPage() > 0) {
        from = std::max(1, printer.fromPage());
        to = std::min(pageCount, printer.toPage() > 0 ? printer.toPage() : pageCount);
    } else if (printer.printRange() == QPrinter::CurrentPage) {
        // The high bound is kept at 1 or more, as std::clamp needs high >= low. With 0 pages the
        // loop bound below still yields an empty list.
        from = to = std::clamp(currentPage, 1, std::max(pageCount, 1));
    }
    QList<int> pages;
    for (int page = from; page <= to && page <= pageCount; ++page)
        pages.append(page);
    return pages;
}

void ReportPreview::printTo(QPrinter& printer) const
{
    printer.setFullPage(true);
    QList<ReportPageContent> chosen;
    // printedPages only gives numbers from 1 to pageCount, so page - 1 is an index into m_pages.
    for (int page : printedPages(printer, pageCount(), m_preview->currentPage()))
        chosen.append(m_pages.at(page - 1));
    // The printer is told to print every page it is given: the choice was made here.
    printer.setPrintRange(QPrinter::AllPages);
    ReportPainter::render(m_report, chosen, printer);
}

void ReportPreview::printWithDialog()
{
    // A new printer for each print, so dialog choices never reach the preview's printer or the
    // next print.
    QPrinter printer(QPrinter::HighResolution);
    applyPrinterSettings(printer);
    printer.setFullPage(true);
    printer.setPageLayout(ReportPainter::pageLayout(m_report));
    QPrintDialog dialog(&printer, this);
    dialog.setObjectName(QStringLiteral("PrintDialog"));
    // All pages are preselected; the user may choose a range or the page shown.
    dialog.setOption(QAbstractPrintDialog::PrintPageRange, true);
    dialog.setOption(QAbstractPrintDialog::PrintCurrentPage, true);
    // At least 1, so a report without pages still gives the dialog a range of one page.
    dialog.setMinMax(1, std::max(1, pageCount()));
    if (dialog.exec() != QDialog::Accepted)
        return;
    printTo(printer);
}

bool ReportPreview::exportPdf(const QString& fileName, QString* error) const
{
    // Every stored page is added; nothing is written until commit.
    PdfFile pdf(PdfFile::withPdfExtension(fileName), m_report, QFileInfo(m_reportFile).completeBaseName());
    for (const ReportPageContent& page : m_pages)
        pdf.addPage(page);
    return pdf.commit(error);
}

void ReportPreview::exportPdfWithDialog()
{
    // The documents folder, or the home folder where there is none.
    QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (folder.isEmpty() || !QFileInfo(folder).isDir())
        folder = QDir::homePath();
    const QString suggested = QDir(folder).filePath(QFileInfo(m_reportFile).completeBaseName() + QStringLiteral(".pdf"));
    // A chooser that has been set replaces the save dialog. An empty answer means the user
    // cancelled, and nothing is written.
    const QString chosen = m_chooseFile ? m_chooseFile(suggested)
                                        : QFileDialog::getSaveFileName(this, tr("Export PDF"), suggested,
                                                                       tr("PDF files (*.pdf)"));
    if (chosen.isEmpty())
        return;
    QString error;
    if (exportPdf(chosen, &error))
        return;
    // A message handler that has been set receives the error instead of the message box.
    if (m_message)
        m_message(error);
    else
        QMessageBox::warning(this, tr("Export PDF"), error);
}

void ReportPreview::showPage(int page)
{
    // The label and the actions follow the new page at once.
    m_preview->setCurrentPage(page);
    updatePageControls();
}

void ReportPreview::updatePageControls()
{
    const int page = m_preview->currentPage();
    const int count = m_preview->pageCount();
    m_pageLabel->setText(tr("Page %1 of %2").arg(page).arg(count));
    // With a single page, all four page actions are disabled.
    m_first->setEnabled(page > 1);
    m_previous->setEnabled(page > 1);
    m_next->setEnabled(page < count);
    m_last->setEnabled(page < count);
}

} // namespace morvale
