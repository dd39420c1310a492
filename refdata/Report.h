#pragma once
// How code without widgets reports to the player: a text and an icon. The application
// frame routes these to its message boxes; tests record them.

#include <QString>
#include <functional>
#include <utility>

enum class MsgIcon { None, Critical, Exclamation, Information, Question };

using ReportFn = std::function<void(const QString& text, MsgIcon icon)>;

// A whole number as French writes it, its digits grouped by three with a narrow no-break
// space ("7", "4 996", "1 234 567").
inline QString fncCountText(long long count)
{
    const QString digits = QString::number(count < 0 ? -static_cast<unsigned long long>(count)
                                                     : static_cast<unsigned long long>(count));
    QString text;
    text.reserve(digits.size() * 4 / 3 + 1);
    if (count < 0)
        text += u'-';
    for (qsizetype i = 0; i < digits.size(); ++i) {
        if (i > 0 && (digits.size() - i) % 3 == 0)
            text += QChar(0x202F);
        text += digits[i];
    }
    return text;
}

// A fault that a damaged table can hold any number of times (a technique key that no
// technique has, a skill that a profile names twice ...). Its first few occurrences are reported one box
// each, as always; the others are only counted, and flush() tells them in one last box. So a
// table with tens of thousands of such faults costs the player a handful of boxes.
class RepeatedReport {
public:
    // The occurrences reported one by one before the others are only counted.
    static constexpr qsizetype kShownOneByOne = 3;

    // The text of one occurrence's own box; asked for only when that box is shown.
    using TextFn = std::function<QString()>;
    // The text of the last box: `more` occurrences held back, met at `places` places (an art,
    // a skill ...), the last of which is named `lastPlace`.
    using SummaryFn = std::function<QString(qsizetype more, qsizetype places, const QString& lastPlace)>;

    RepeatedReport(ReportFn report, MsgIcon icon, SummaryFn summary)
        : m_report(std::move(report)), m_icon(icon), m_summary(std::move(summary))
    {
    }

    // One more occurrence, met at the place `place` named `placeName`. Occurrences that follow
    // one another at the same `place` count as one place.
    void add(const void* place, const QString& placeName, const TextFn& text)
    {
        if (m_shown < kShownOneByOne) {
            ++m_shown;
            if (m_report)
                m_report(text(), m_icon);
            return;
        }
        if (m_heldBack == 0 || place != m_lastPlace) {
            ++m_places;
            m_lastPlace = place;
            m_lastPlaceName = placeName;
        }
        ++m_heldBack;
    }

    // Tells the occurrences held back since the last flush, if any, in one box; then the
    // count starts again from nothing.
    void flush()
    {
        if (m_heldBack > 0 && m_report)
            m_report(m_summary(m_heldBack, m_places, m_lastPlaceName), m_icon);
        m_shown = 0;
        m_heldBack = 0;
        m_places = 0;
        m_lastPlace = nullptr;
        m_lastPlaceName.clear();
    }

private:
    ReportFn m_report;
    MsgIcon m_icon;
    SummaryFn m_summary;
    qsizetype m_shown = 0;
    qsizetype m_heldBack = 0;
    qsizetype m_places = 0;
    const void* m_lastPlace = nullptr;
    QString m_lastPlaceName;
};
