// SPDX-FileCopyrightText: 2026 Tidora team
// SPDX-License-Identifier: GPL-3.0-or-later

#include "ui/dialogs/update_offer_dialog.h"

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include "ui/dialogs/window_dialogs.h"
#include "ui_checks.h"

namespace tidora::ui {
namespace {

using testing::onNextModal;

TEST(UpdateOfferDialog, ShowsTheOfferAndTellsTheButtonAndTheSkipBox) {
    frame::UpdateOffer offer;
    frame::ParseUpdateText(QStringLiteral("2.1.0.0\r\n-\r\nFaster\r\n"), offer);
    WindowDialogs dialogs;
    // Download answers button 1, Cancel 2 and Escape 3, so Escape is told apart from Cancel.
    enum Act { kDownload, kCancel, kEscape };
    const struct {
        Act act;
        bool skip;
        int button;
    } cases[] = {{kDownload, false, 1}, {kCancel, true, 2}, {kEscape, true, 3}};
    for (const auto& k : cases) {
        QString title, version, changes, focused;
        // Set up before OfferUpdate, which blocks in the dialog's own event loop; this runs from
        // inside that loop once the dialog is up and active.
        onNextModal([&](QWidget& modal) {
            auto& dialog = static_cast<UpdateOfferForm&>(modal);
            title = dialog.caption();
            version = dialog.versionLabel()->text();
            changes = dialog.changesLabel()->text();
            // Read before any key or click, so it is the focus the dialog opens with: the Cancel
            // button.
            focused =
                QApplication::focusWidget() ? QApplication::focusWidget()->objectName() : QString();
            EXPECT_EQ(dialog.downloadButton()->text(),
                      QStringLiteral("Перейти на страницу загрузки"));
            EXPECT_EQ(dialog.skipBox()->text(), QStringLiteral("пропустить эту версию"));
            // The skip box is set before the dialog closes, and the answer reports it however the
            // dialog was closed, Escape included.
            dialog.skipBox()->setChecked(k.skip);
            if (k.act == kDownload) {
                dialog.downloadButton()->click();
            } else if (k.act == kCancel) {
                dialog.cancelButton()->click();
            } else {
                QTest::keyClick(&dialog, Qt::Key_Escape);
            }
        });
        const frame::OfferAnswer answer = dialogs.OfferUpdate(offer);
        EXPECT_EQ(answer.button, k.button);
        EXPECT_EQ(answer.skipVersion, k.skip);
        EXPECT_EQ(title, QStringLiteral("Обнаружена новая версия программы"));
        EXPECT_EQ(version, QStringLiteral("Версия  2.1.0.0"));
        EXPECT_EQ(changes, QStringLiteral("●  Faster\n"));
        EXPECT_EQ(focused, QStringLiteral("btn_Cancel"));
    }
}

}  // namespace
}  // namespace tidora::ui
