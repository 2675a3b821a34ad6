// SPDX-FileCopyrightText: 2026 Tidora team
// SPDX-License-Identifier: GPL-3.0-or-later

#include "catalog/catalog_texts.h"

namespace tidora::catalog {

// The lists hold CleanItemParams::ID values as decimal text.
QString GetRegimeItemsText(CleanRegime aRegime) {
    switch (aRegime) {
        case CleanRegime::OwnSelection:
            // OwnSelection has an empty list, not "*", so GetRegimeItemsList returns true with no
            // IDs.
            return QString();
        case CleanRegime::Quick:
            return QStringLiteral("1,2,10,12,50,52,100,108,109,110");
        case CleanRegime::Optimal:
            return QStringLiteral(
                "1,2,3,4,5,10,11,12,50,52,53,54,76,100,101,106,107,108,109,110,112,114");
        case CleanRegime::Full:
        case CleanRegime::FullDetected:
            return QStringLiteral(
                "1,2,3,4,5,10,11,12,13,14,15,16,17,18,50,51,52,53,54,55,70,71,72,73,74,75,76,100,"
                "101,102,103,104,105,106,107,108,109,110,111,112,113,114,115");
        case CleanRegime::User:
            return QStringLiteral(
                "1,2,3,4,5,10,11,12,13,14,16,17,18,50,51,52,53,54,72,73,74,75,76,100,101,102,103,"
                "104,105,106,107,108,109,110,111,112,113,114,115");
        // Any other regime value has no list.
        default:
            return QStringLiteral("*");
    }
}

bool GetRegimeItemsList(CleanRegime aRegime, QStringList& AList) {
    AList.clear();
    const QString text = GetRegimeItemsText(aRegime);
    // A regime without a list gives false and leaves AList empty.
    if (text == QLatin1String("*")) {
        return false;
    }
    // Splitting an empty QString would yield one empty entry, so empty text is kept as an empty
    // list.
    if (!text.isEmpty()) {
        AList = text.split(QLatin1Char(','));
    }
    return true;
}

// Regimes are tried in a fixed order and the first match wins. Full and FullDetected share a list,
// so a table matching it yields FullDetected.
CleanRegime DetectRegime(const CleanItemsTable& ADS) {
    for (CleanRegime regime : {CleanRegime::FullDetected, CleanRegime::User, CleanRegime::Full,
                               CleanRegime::Optimal, CleanRegime::Quick}) {
        QStringList ids;
        // Skips any regime without a list; none of the tried ones gives "*".
        if (!GetRegimeItemsList(regime, ids)) {
            continue;
        }
        bool matches = true;
        for (const CleanItemParams& row : ADS.rows()) {
            // A row fits when it is active exactly if its ID is listed; rows with ID 0 or below
            // are ignored. Under Quick, an active row 11 fails because 11 is not listed. A table
            // with no positive IDs matches the first regime tried.
            if (row.ID > 0 && ids.contains(QString::number(row.ID)) != row.ACTIVE) {
                matches = false;
                break;
            }
        }
        if (matches) {
            return regime;
        }
    }
    return CleanRegime::OwnSelection;
}

// Full and FullDetected share a name; any other value gets the undetermined-regime text.
QString GetRegimeName(CleanRegime aRegime) {
    switch (aRegime) {
        case CleanRegime::OwnSelection:
            return QStringLiteral("Настройки пользователя");
        case CleanRegime::Quick:
            return QStringLiteral("Быстрая очистка");
        case CleanRegime::Optimal:
            return QStringLiteral("Оптимальная очистка");
        case CleanRegime::Full:
        case CleanRegime::FullDetected:
            return QStringLiteral("Полная очистка");
        case CleanRegime::User:
            return QStringLiteral("Настройки пользователя(у)");
        default:
            return QStringLiteral("Режим очистки не определен");
    }
}

// States other than the six listed give an empty string.
QString GetItemStateText(ItemState aState) {
    switch (aState) {
        case ItemState::AnalysisRunning:
            return QStringLiteral("Идет анализ");
        case ItemState::AnalysisCancelled:
            return QStringLiteral("Анализ прерван");
        case ItemState::AnalysisFinished:
            return QStringLiteral("Анализ завершен");
        case ItemState::CleaningRunning:
            return QStringLiteral("Идет очистка");
        case ItemState::CleaningCancelled:
            return QStringLiteral("Прервано");
        case ItemState::CleaningFinished:
            return QStringLiteral("Очистка выполнена");
        default:
            return QString();
    }
}

// The same states are worded for files (aKind 0) or registry records (aKind 1); any other aKind,
// or a state not listed, gives an empty string.
QString GetRowStateText(int aKind, helpers::RowState aState) {
    using helpers::RowState;
    if (aKind == 0) {
        switch (aState) {
            case RowState::MarkedForDeletion:
                return QStringLiteral("Файл помечен на удаление");
            case RowState::Deleted:
                return QStringLiteral("Файл успешно удален");
            case RowState::DeletionFailed:
                return QStringLiteral("Ошибка удаления файла");
            case RowState::AccessDenied:
                return QStringLiteral("Недостаточно прав доступа");
        }
    } else if (aKind == 1) {
        switch (aState) {
            case RowState::MarkedForDeletion:
                return QStringLiteral("Запись помечена на удаление");
            case RowState::Deleted:
                return QStringLiteral("Запись удалена");
            case RowState::DeletionFailed:
                return QStringLiteral("Ошибка удаления записи реестра");
            case RowState::AccessDenied:
                return QStringLiteral("Недостаточно прав доступа");
        }
    }
    return QString();
}

}  // namespace tidora::catalog
