// SPDX-FileCopyrightText: 2026 Tidora team
// SPDX-License-Identifier: GPL-3.0-or-later

#include "stores/history_texts.h"

#include <QStringView>

#include "diagnostics/date_time.h"
#include "diagnostics/interface_locale.h"
#include "diagnostics/number_text.h"
#include "stores/history_dates.h"

namespace tidora::stores {
namespace {

// Produces the texts of the history page: grade names for a cleaning index, the page caption, the
// column list with captions, a readable date and the index cell. Grades come from an ordered rule
// table scanned from the top, where the first rule that holds wins. Both HistoryColumns and
// HistoryColumnCaption read one column table, so its order is the order of the view.
struct GradeRule {
    double bound;
    bool inclusive;
    QStringView text;
};

// The first rule that holds decides. "Xорошее" starts with a Latin X: that is the text the
// system shows, kept as it is.
const GradeRule kGrades[] = {
    {9.8, true, u"Очистка не требовалась"},
    {8.8, false, u"Отличное"},
    {7.8, false, u"Xорошее"},
    {7.1, false, u"Хорошее, очистка рекомендована"},
    {6.99, false, u"Удовлетворительное, очистка желательна"},
    {4.8, false, u"Было необходимо провести очистку"},
    {3.8, false, u"Была нужна очистка"},
    {2.2, false, u"Требовалась очистка (рекомендован режим полной очистки)"},
};

// An empty caption marks a hidden column; HistoryColumnCaption returns that same empty text for
// it.
const HistoryColumn kColumns[] = {
    {u"ID", u""},
    {u"NUM", u"№"},
    {u"DT", u"Дата очистки"},
    {u"TM", u""},
    {u"F_COUNT", u"Файлов"},
    {u"R_COUNT", u"Перем."},
    {u"F_ERRS", u""},
    {u"R_ERRS", u""},
    {u"F_SIZE", u""},
    {u"F_ERRSIZE", u""},
    {u"F_SIZESTR", u"Размер"},
    {u"F_ERRSIZESTR", u""},
    {u"DELAYSTR", u"Длит."},
    {u"ACT_SIGN", u""},
    {u"ACT_DESC", u"Действие"},
    {u"RES_SIGN", u""},
    {u"RES_DESC", u"Результат"},
    {u"R_REGIME", u""},
    {u"R_REGIME_DESC", u"Режим очистки"},
    {u"ALL_S", u"Ко"},
    {u"CS_SIGN", u""},
    {u"APP_VERSION", u"Версия прогр."},
    {u"SIGN", u""},
};

}  // namespace

QString GetCleanGradeText(double x) {
    for (const GradeRule& rule : kGrades) {
        // Only the first rule is inclusive: x = 9.8 gives the top text, while x = 8.8 fails ">
        // 8.8" and falls to the 7.8 rule. Any x at or below 2.2, and NaN, which fails every
        // comparison, reaches the fallback.
        if (rule.inclusive ? x >= rule.bound : x > rule.bound) {
            return rule.text.toString();
        }
    }
    return QStringLiteral("Очистка была обязательна!");
}

QString GetHistoryCaption(int32_t kind, int32_t hasRows) {
    if (kind != 1) {
        return {};
    }
    // Any hasRows other than 1 or 0 gives an empty text, as does any kind other than 1.
    if (hasRows == 1) {
        return QStringLiteral("История проведенных ранее действий");
    }
    if (hasRows == 0) {
        return QStringLiteral("Нет данных о проведенных ранее действиях");
    }
    return {};
}

std::span<const HistoryColumn> HistoryColumns() {
    return kColumns;
}

QString HistoryColumnCaption(const QString& column) {
    for (const HistoryColumn& entry : kColumns) {
        // Case is ignored, so "dt" and "DT" both give "Дата очистки"; the first matching entry
        // wins.
        if (column.compare(QStringView(entry.name), Qt::CaseInsensitive) == 0) {
            return QString::fromUtf16(entry.caption);
        }
    }
    return {};
}

QString HistoryDateText(const QString& dt) {
    const std::optional<QDateTime> moment = ParseHistoryDate(dt);
    // A DT that ParseHistoryDate rejects is returned as it is, so the cell is not left empty.
    return moment ? diagnostics::dateTimeText(*moment, diagnostics::interfaceLocale()) : dt;
}

QString FDQuery_HExportALL_SGetText(std::optional<double> allS) {
    // Only NULL gives an empty cell; a stored 0 is still formatted with two decimals.
    if (!allS) {
        return {};
    }
    // Fifteen significant digits keep every index whole; only the two decimals are cut.
    return diagnostics::fixedNumberText(*allS, 15, 2, diagnostics::interfaceLocale());
}

}  // namespace tidora::stores
