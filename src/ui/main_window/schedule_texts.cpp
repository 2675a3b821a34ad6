// SPDX-FileCopyrightText: 2026 Tidora team
// SPDX-License-Identifier: GPL-3.0-or-later

#include "ui/main_window/schedule_texts.h"

#include <QLocale>
#include <QStringList>

#include "diagnostics/interface_locale.h"
#include "ui/main_window/window_texts.h"

namespace tidora::ui {

namespace {

QString text(const char16_t* t) {
    return QString::fromUtf16(t);
}

}  // namespace

// Whole hours are tested first, so 120 gives kHours with 2, and 0 also takes the hours form with
// 0; 45 gives kMinutes with 45; 90 gives kHoursMinutes with 1 and 30.
QString IntervalText(int32_t minutes) {
    if (minutes % 60 == 0) {
        return text(texts::kHours).arg(minutes / 60);
    }
    if (minutes < 60) {
        return text(texts::kMinutes).arg(minutes);
    }
    return text(texts::kHoursMinutes).arg(minutes / 60).arg(minutes % 60);
}

QString HostTaskText(const std::optional<app::ScheduledTask>& task, const QString& error,
                     int32_t shownMinutes) {
    // Without a task only one line comes back: kPlanAbsent when error is empty, otherwise
    // kPlanUnreadable carrying the error.
    if (!task) {
        return error.isEmpty() ? text(texts::kPlanAbsent) : text(texts::kPlanUnreadable).arg(error);
    }
    QStringList lines;
    // The first line says whether and when the host starts the task: a switched-off task outranks
    // any runs it lists, and an enabled task with no runs gets kPlanNoRuns.
    if (!task->enabled) {
        lines.append(text(texts::kPlanHostOff));
    } else if (task->nextRuns.empty()) {
        lines.append(text(texts::kPlanNoRuns));
    } else {
        QStringList runs;
        for (const QDateTime& run : task->nextRuns) {
            // Each run is written in the interface locale's short format, and the runs are joined
            // by commas in the order the task holds them.
            runs.append(diagnostics::interfaceLocale().toString(run, QLocale::ShortFormat));
        }
        lines.append(text(texts::kPlanNextRuns).arg(runs.join(QStringLiteral(", "))));
    }
    // The second line compares the host's interval with the shown one. Equality is tested first,
    // and any other value of 0 or below takes kPlanIntervalUneven. For example, host 120 with
    // shownMinutes 360 gives kPlanIntervalOther with IntervalText(120) and IntervalText(360).
    if (task->intervalMinutes == shownMinutes) {
        lines.append(text(texts::kPlanIntervalKept).arg(IntervalText(shownMinutes)));
    } else if (task->intervalMinutes <= 0) {
        lines.append(text(texts::kPlanIntervalUneven).arg(IntervalText(shownMinutes)));
    } else {
        lines.append(text(texts::kPlanIntervalOther)
                         .arg(IntervalText(task->intervalMinutes), IntervalText(shownMinutes)));
    }
    // With a task there are always exactly two lines, joined by a newline.
    return lines.join(u'\n');
}

QString RefusedIntervalText(int32_t minutes, const app::IntervalCheck& check, int32_t fewestMinutes,
                            int32_t mostMinutes) {
    QStringList nearest;
    // Only neighbours inside fewestMinutes..mostMinutes are named. With the range 15..1440, below
    // 10 and above 20, only 20 is kept and kPlanNearestOne is used; with none in range the refusal
    // stands alone.
    for (const int32_t m : {check.belowMinutes, check.aboveMinutes}) {
        if (m >= fewestMinutes && m <= mostMinutes) {
            nearest.append(IntervalText(m));
        }
    }
    QString refusal = text(texts::kPlanIntervalRefused).arg(IntervalText(minutes));
    if (nearest.size() == 1) {
        refusal += u' ' + text(texts::kPlanNearestOne).arg(nearest.front());
    } else if (nearest.size() == 2) {
        refusal += u' ' + text(texts::kPlanNearestTwo).arg(nearest.front(), nearest.back());
    }
    return refusal;
}

}  // namespace tidora::ui
