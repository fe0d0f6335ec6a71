/*
 * Writes report pages into a PDF through a QSaveFile, so the file on disk changes only when commit
 * succeeds. Each page that arrives through addPage is painted at once. Destroying the object
 * cancels any write that was not committed.
 */
#include "reports/PdfFile.h"

#include "reports/ReportDefinition.h"
#include "reports/ReportPainter.h"

#include <QFileInfo>
#include <QPainter>
#include <QPdfWriter>
#include <QSaveFile>

namespace morvale {

PdfFile::PdfFile(const QString& path, const ReportDefinition& report, const QString& title)
    : m_path(path), m_report(report), m_file(std::make_unique<QSaveFile>(path))
{
    // A failed open leaves no writer: addPage then does nothing, and commit reports this error.
    if (!m_file->open(QIODevice::WriteOnly)) {
        m_error = QStringLiteral("Cannot write the file \"%1\": %2").arg(path, m_file->errorString());
        return;
    }
    m_writer = std::make_unique<QPdfWriter>(m_file.get());
    m_writer->setTitle(title);
    m_writer->setCreator(QStringLiteral("Morvale"));
    m_writer->setPageLayout(ReportPainter::pageLayout(report));
}

PdfFile::~PdfFile()
{
    // The painter ends and the writer goes before the file is cancelled, because both write into
    // it.
    if (m_painter && m_painter->isActive())
        m_painter->end();
    m_painter.reset();
    m_writer.reset();
    if (m_file)
        m_file->cancelWriting();
}

void PdfFile::addPage(ReportPageContent page)
{
    if (!m_writer)
        return;
    if (!m_painter) {
        m_painter = std::make_unique<QPainter>();
        // The first page comes with begin(); each later page needs newPage() first.
        if (!m_painter->begin(m_writer.get())) {
            m_error = QStringLiteral("Cannot write the file \"%1\".").arg(m_path);
            m_writer.reset();
            return;
        }
    } else {
        m_writer->newPage();
    }
    // Millimetres of the page become device units at the writer's dots per inch over 25.4.
    ReportPainter::paintPage(*m_painter, m_report, page, m_writer->logicalDpiX() / 25.4);
    ++m_pages;
}

bool PdfFile::commit(QString* error)
{
    if (m_error.isEmpty() && m_writer && !m_painter) {
        // A report always has a page; this writes an empty one for a sink that got none.
        m_painter = std::make_unique<QPainter>(m_writer.get());
    }
    // Ending the painter finishes the PDF, so it must happen before the file is committed.
    if (m_painter && m_painter->isActive() && !m_painter->end() && m_error.isEmpty())
        m_error = QStringLiteral("Cannot write the file \"%1\".").arg(m_path);
    m_painter.reset();
    m_writer.reset();
    if (m_error.isEmpty() && !m_file->commit())
        m_error = QStringLiteral("Cannot write the file \"%1\": %2").arg(m_path, m_file->errorString());
    if (!m_error.isEmpty()) {
        m_file->cancelWriting();
        if (error)
            *error = m_error + (m_error.endsWith(QLatin1Char('.')) ? QString() : QStringLiteral("."));
        return false;
    }
    return true;
}

QString PdfFile::withPdfExtension(const QString& path)
{
    // Case does not matter: "a.PDF" stays as it is, and "a.txt" becomes "a.txt.pdf".
    return QFileInfo(path).suffix().compare(QLatin1String("pdf"), Qt::CaseInsensitive) == 0
               ? path
               : path + QStringLiteral(".pdf");
}

} // namespace morvale
