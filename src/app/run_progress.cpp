// SPDX-FileCopyrightText: 2026 Tidora team
// SPDX-License-Identifier: GPL-3.0-or-later

#include "app/run_progress.h"

#include <cmath>

#include "engine/clean_group.h"
#include "helpers/display_text.h"

namespace tidora::app {

namespace {

// What the caption says is being done for the item that sent the notification.
QString captionPrefix(engine::CleanOperation code) {
    // Every code not listed, the analysis pass start included, falls to "Проверяем".
    switch (code) {
        case engine::CleanOperation::AnalysisStart:
            return QStringLiteral("Поиск путей проверки");
        case engine::CleanOperation::CleaningPassStart:
            return QStringLiteral("Проверка данных");
        case engine::CleanOperation::Processed:
        case engine::CleanOperation::CleaningEnd:
        case engine::CleanOperation::CleaningPassItemDone:
            return QStringLiteral("Удаляем");
        default:
            return QStringLiteral("Проверяем");
    }
}

}  // namespace

// The position goes back to 1, not 0. Until a notification arrives, Current reports 0.
void RunProgress::Reset() {
    std::lock_guard lock(mutex_);
    any_ = false;
    item_ = nullptr;
    desc_.clear();
    cPrevPosition = 1;
}

void RunProgress::GroupProgressProc(engine::TbaseCleanItem* item, engine::CleanOperation acRegime,
                                    const QString& aDesc, double aCurrPos) {
    const int32_t active = group_.ActiveItemsCount();
    // With no active items the notification is dropped and the record is left unchanged.
    if (active == 0) {
        return;
    }
    const engine::RunPhase runSign = group_.RunProcessFlag();
    // The group's position already spans the pass: the items done and the current one's share.
    double percent = aCurrPos * 100;
    // In a two-half run each half fills half the bar. For example, aCurrPos 0.3 gives 15 in the
    // analysis half and 65 in the cleaning half.
    if (runSign == engine::RunPhase::AnalysisHalf) {
        percent = aCurrPos * 50;
    } else if (runSign == engine::RunPhase::CleaningHalf) {
        percent = aCurrPos * 50 + 50;
    }
    std::lock_guard lock(mutex_);
    // The percentage is rounded to the nearest integer and never falls. After 64.6 is shown as 65,
    // a later 64.2 still shows 65.
    cPrevPosition = std::max(static_cast<int32_t>(std::nearbyint(percent)), cPrevPosition);
    any_ = true;
    item_ = item;
    code_ = acRegime;
    desc_ = aDesc;
    runSign_ = runSign;
    done_ = group_.CurrItemCount();
    active_ = active;
}

TwProgressRecord RunProgress::Current() const {
    std::lock_guard lock(mutex_);
    if (!any_) {
        return TwProgressRecord{
            engine::RunPhase::None, cPrevPosition > 1 ? cPrevPosition : 0, {}, {}, {}};
    }
    int32_t type = 0;
    // GetCaptionAndType also sets type. Type 2 shortens the description as plain text, and any
    // other type shortens it as a file name, both to 80 characters.
    QString caption = item_ ? group_.GetCaptionAndType(item_, type) : QString();
    if (caption.isEmpty()) {
        caption = QStringLiteral("Продолжение действий");
    } else {
        caption = captionPrefix(code_) + QStringLiteral(": ") + caption;
    }
    const QString trimmed = desc_.trimmed();
    QString desc =
        type == 2 ? helpers::ShortenText(trimmed, 80) : helpers::ShortenFileName(trimmed, 80);
    // Backslashes are shown as forward slashes.
    desc.replace(QLatin1Char('\\'), QLatin1Char('/'));
    // The counter shows the item in progress, so 2 items done of 7 reads "3/7".
    return TwProgressRecord{runSign_, cPrevPosition, caption,
                            QStringLiteral("%1/%2").arg(done_ + 1).arg(active_), desc};
}

}  // namespace tidora::app
