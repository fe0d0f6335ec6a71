#pragma once

#include "reports/PageSink.h"
#include "reports/ReportPage.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace morvale {

struct ReportDefinition;

// The codes of a report run that could not be printed (an empty frame stands in their place), gathered from
// its pages, so the preview and morvalectl can say which and why. As a page sink it notes each page and hands
// it on to the next sink.
class BarcodeProblems final : public PageSink
{
public:
    explicit BarcodeProblems(const ReportDefinition& report, PageSink* next = nullptr)
        : m_report(report), m_next(next)
    {
    }

    void addPage(ReportPageContent page) override;
    void note(const ReportPageContent& page);
    int count() const { return m_count; }
    bool isEmpty() const { return m_count == 0; }
    // A heading and one line per element with the first value it could not print; the first few elements only.
    QStringList lines() const;

private:
    struct Problem
    {
        int band = -1;
        int element = -1;
        QString where;
        QString why;
        int times = 0;
    };
    const ReportDefinition& m_report;
    PageSink* m_next;
    QList<Problem> m_problems;
    int m_count = 0;
};

} // namespace morvale
