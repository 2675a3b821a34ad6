// SPDX-FileCopyrightText: 2026 Tidora team
// SPDX-License-Identifier: GPL-3.0-or-later

#include <QAccessible>
#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include "fixtures/scoped_default_locale.h"
#include "ui/base/cleaner_window.h"
#include "ui/base/spinner.h"
#include "ui/dialogs/message_dialog.h"
#include "ui/dialogs/progress_dialog.h"
#include "ui/dialogs/report_dialog.h"
#include "ui/dialogs/window_dialogs.h"
#include "ui_checks.h"

namespace tidora::ui {
namespace {

using testing::onNextModal;

// A negative coefficient hides the box. 0 shows "0,00", and 7.456 rounds to two decimals as
// "7,46", with a comma.
TEST(ReportDialog, ShowsTheCoefficientWithTwoDecimalsOrNone) {
    // The Russian way whatever the default locale is.
    const ::tidora::testing::ScopedDefaultLocale english(
        QLocale(QLocale::English, QLocale::UnitedStates));
    const struct {
        double coefficient;
        bool shown;
        QString text;
    } cases[] = {{-1, false, {}}, {0, true, "0,00"}, {7.456, true, "7,46"}};
    for (const auto& k : cases) {
        // A fresh dialog per row, so no state carries between cases.
        TReportCRForm dialog(nullptr);
        dialog.SetReport(k.coefficient, QStringLiteral("строка 1\nстрока 2"));
        // Shown first, since isVisible() is false for any widget in a hidden window.
        dialog.show();
        EXPECT_EQ(dialog.coefficientBox()->isVisible(), k.shown) << k.coefficient;
        if (k.shown) {
            EXPECT_EQ(dialog.coefficientLabel()->text(), k.text);
        }
        EXPECT_EQ(dialog.memo()->toPlainText(), QStringLiteral("строка 1\nстрока 2"));
        EXPECT_EQ(dialog.caption(), QStringLiteral("Tidora - Отчет по результатам"));
        // Every control has a name, as a screen reader needs.
        EXPECT_EQ(testing::unnamedControls(dialog), QStringList());
        // A screen reader hears a dialog open, by its title.
        QAccessibleInterface* announced = QAccessible::queryAccessibleInterface(&dialog);
        ASSERT_NE(announced, nullptr);
        EXPECT_EQ(announced->role(), QAccessible::Dialog);
        EXPECT_EQ(announced->text(QAccessible::Name), dialog.caption());
    }
}

TEST(ReportDialog, OpensOnOKWhichEnterAndEscapePress) {
    for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Escape}) {
        QString focused;
        QString text;
        QRect shownAt;
        // Runs once the modal dialog is up: it records focus, text and position, then closes the
        // dialog with the key.
        onNextModal([&](QWidget& modal) {
            focused =
                QApplication::focusWidget() ? QApplication::focusWidget()->objectName() : QString();
            text = modal.findChild<QPlainTextEdit*>(QStringLiteral("Memo1"))->toPlainText();
            shownAt = modal.geometry();
            QTest::keyClick(&modal, key);
        });
        // Blocks until the dialog closes, so the checks below see what the callback recorded.
        ShowResultReport(nullptr, 8.7, QStringLiteral("отчет"));
        EXPECT_EQ(focused, QStringLiteral("btnOK"));
        EXPECT_EQ(text, QStringLiteral("отчет"));
        // Without an owner the report sits in the middle of the screen.
        const QPoint middle = QApplication::primaryScreen()->availableGeometry().center();
        // A distance of up to 2 px allows for rounding when centring.
        EXPECT_LE((shownAt.center() - middle).manhattanLength(), 2);
        EXPECT_EQ(QApplication::activeModalWidget(), nullptr) << key;
    }
}

TEST(MessageDialog, CaptionsAndHeights) {
    TMessageCRForm dialog(nullptr);
    // The dialog is lower than the base window's minimum but keeps its own design height.
    EXPECT_EQ(dialog.height(), TMessageCRForm::kDesignHeight)
        << "a dialog lower than the base's minimum keeps its own height";
    // An empty caption and "*" both leave just the program's name.
    for (const QString& caption : {QString(), QStringLiteral("*")}) {
        dialog.SetCaptionText(caption);
        EXPECT_EQ(dialog.caption(), QStringLiteral("Tidora"));
    }
    dialog.SetCaptionText(QStringLiteral("Отчет"));
    EXPECT_EQ(dialog.caption(), QStringLiteral("Tidora - Отчет"));

    dialog.SetText(QStringLiteral("Коротко."));
    const int shortText = dialog.FittingHeight();
    dialog.SetText(QStringLiteral("Длинный текст сообщения, который не помещается в одну строку "
                                  "и переносится по словам. ")
                       .repeated(6));
    const int longText = dialog.FittingHeight();
    EXPECT_LT(shortText, TMessageCRForm::kDesignHeight);
    // Long wrapping text needs over 100 px more than a short line.
    EXPECT_GT(longText, shortText + 100);
}

TEST(MessageDialog, ListsShowTheirKindAndOnlyOK) {
    const struct {
        int kind;
        int height;
    } cases[] = {{4, 600}, {0, TMessageCRForm::kDesignHeight}};
    for (const auto& k : cases) {
        int height = 0;
        QString caption;
        bool onlyOK = false;
        onNextModal([&](QWidget& modal) {
            auto& dialog = static_cast<TMessageCRForm&>(modal);
            height = dialog.height();
            caption = dialog.caption();
            onlyOK = dialog.button(TMessageCRForm::kOKButton)->isVisible() &&
                     !dialog.button(TMessageCRForm::kYesButton)->isVisible() &&
                     !dialog.button(TMessageCRForm::kNoButton)->isVisible();
            dialog.button(TMessageCRForm::kOKButton)->click();
        });
        ShowMessageList(QStringLiteral("Ошибки выполнения действий"),
                        {QStringLiteral("a"), QStringLiteral("b")}, k.kind);
        // The expected height is capped at the screen's available height.
        EXPECT_EQ(height,
                  std::min(k.height, QApplication::primaryScreen()->availableGeometry().height()));
        EXPECT_EQ(caption, QStringLiteral("Tidora - Ошибки выполнения действий"));
        EXPECT_TRUE(onlyOK);
    }
}

// A question starts on its cautious answer, which Enter and Escape give; only the other button
// says yes.
TEST(WindowDialogs, QuestionsStartOnTheCautiousAnswer) {
    // A yes/no question opens on btnNo, a confirmation on btnCancel; Enter and Escape both give
    // false.
    WindowDialogs dialogs;
    enum Act { kEnter, kEscape, kClickYesOrOK };
    const struct {
        bool yesNo;
        Act act;
        bool answer;
    } cases[] = {
        {true, kEnter, false},  {true, kEscape, false},  {true, kClickYesOrOK, true},
        {false, kEnter, false}, {false, kEscape, false}, {false, kClickYesOrOK, true},
    };
    for (const auto& k : cases) {
        QString focused;
        onNextModal([&](QWidget& modal) {
            auto& dialog = static_cast<TMessageCRForm&>(modal);
            focused =
                QApplication::focusWidget() ? QApplication::focusWidget()->objectName() : QString();
            if (k.act == kClickYesOrOK) {
                // Only a click on Yes or OK gives true.
                dialog.button(k.yesNo ? TMessageCRForm::kYesButton : TMessageCRForm::kOKButton)
                    ->click();
            } else {
                QTest::keyClick(&dialog, k.act == kEnter ? Qt::Key_Return : Qt::Key_Escape);
            }
        });
        const bool answer = k.yesNo ? dialogs.AskYesNo(QStringLiteral("Удалить?"))
                                    : dialogs.Confirm(QStringLiteral("Продолжить?"));
        EXPECT_EQ(answer, k.answer) << k.yesNo << ' ' << k.act;
        EXPECT_EQ(focused, k.yesNo ? QStringLiteral("btnNo") : QStringLiteral("btnCancel"));
    }
}

// A question that no longer holds (what it asks about has ended) closes with its cautious
// answer; withdrawing with none open does nothing.
TEST(WindowDialogs, AWithdrawnQuestionClosesWithItsCautiousAnswer) {
    WindowDialogs dialogs;
    // Withdrawing with no question open must neither fail nor affect the next question.
    dialogs.WithdrawQuestion();
    for (const bool yesNo : {true, false}) {
        bool shown = false;
        onNextModal([&](QWidget& modal) {
            shown = modal.isVisible();
            // Withdrawn while open, the question closes and its call returns false.
            dialogs.WithdrawQuestion();
        });
        const bool answer = yesNo ? dialogs.AskYesNo(QStringLiteral("Прекратить ожидание?"))
                                  : dialogs.Confirm(QStringLiteral("Продолжить?"));
        EXPECT_TRUE(shown) << yesNo;
        EXPECT_FALSE(answer) << yesNo;
        EXPECT_EQ(QApplication::activeModalWidget(), nullptr) << yesNo;
    }
}

// Enter, the keypad's Enter and Space press the focused button of a window of the program, which
// opens a dialog here; when the dialog closes, the focus is back on that button, in its frame.
TEST(WindowDialogs, KeysPressTheFocusedButtonAndTheFocusReturnsToIt) {
    // Focus goes to the opener by Tab, and a key opens the error dialog; the same key closes it
    // from btnOK. The focus then returns to the opener, which draws its frame.
    WindowDialogs dialogs;
    TCleanerRForm window;
    auto* other = new QPushButton(QStringLiteral("Другая"), window.clientPanel());
    auto* opener = new QPushButton(QStringLiteral("Открыть"), window.clientPanel());
    auto* row = new QHBoxLayout(window.clientPanel());
    row->addWidget(other);
    row->addWidget(opener);
    int opened = 0;
    QObject::connect(opener, &QPushButton::clicked, [&] {
        ++opened;
        dialogs.ShowError(QStringLiteral("Ошибка"));
    });
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    // The frame's colour, read at the middle of the opener's second pixel row.
    const QColor frame(0x2E, 0x9C, 0x86);
    const auto framed = [&] {
        const QImage image = opener->grab().toImage();
        return image.pixelColor(image.width() / 2, 1) == frame;
    };
    for (const auto& k : testing::kButtonKeys) {
        // Focus is reset each round, so the opener starts unfocused and unframed.
        other->setFocus(Qt::TabFocusReason);
        EXPECT_FALSE(framed());
        QTest::keyClick(other, Qt::Key_Tab);
        ASSERT_EQ(QApplication::focusWidget(), opener);
        QString closedBy;
        onNextModal([&](QWidget&) {
            closedBy = QApplication::focusWidget()->objectName();
            QTest::keyClick(QApplication::focusWidget(), k.key, k.modifiers);
        });
        const int before = opened;
        QTest::keyClick(opener, k.key, k.modifiers);
        // Exactly one click per key, so the dialog opened once.
        EXPECT_EQ(opened, before + 1) << k.key;
        EXPECT_EQ(closedBy, QStringLiteral("btnOK")) << k.key;
        EXPECT_EQ(QApplication::activeModalWidget(), nullptr) << k.key;
        TIDORA_WAIT_EQ(QApplication::focusWidget(), static_cast<QWidget*>(opener));
        EXPECT_TRUE(framed()) << k.key;
    }
}

TEST(WindowDialogs, AnErrorShowsItsWholeText) {
    WindowDialogs dialogs;
    QString shown;
    onNextModal([&](QWidget& modal) {
        auto& dialog = static_cast<TMessageCRForm&>(modal);
        shown = dialog.memo()->toPlainText();
        EXPECT_EQ(testing::unnamedControls(dialog), QStringList());
        QTest::keyClick(&dialog, Qt::Key_Return);
    });
    dialogs.ShowError(QStringLiteral("Ошибка при обращении к данным"));
    EXPECT_EQ(shown, QStringLiteral("Ошибка при обращении к данным"));
}

// The focused "Отмена" of the progress dialog is pressed by Enter, the keypad's Enter and Space.
TEST(ProgressDialog, KeysPressTheFocusedCancel) {
    // A new dialog per key; each key emits cancelRequested exactly once.
    for (const auto& k : testing::kButtonKeys) {
        TProgressCRForm dialog;
        dialog.show();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
        dialog.cancelButton()->setFocus(Qt::TabFocusReason);
        QSignalSpy cancel(&dialog, &TProgressCRForm::cancelRequested);
        QTest::keyClick(dialog.cancelButton(), k.key, k.modifiers);
        EXPECT_EQ(cancel.count(), 1) << k.key;
    }
}

TEST(ProgressDialog, AnnouncesFollowsAndEndsARun) {
    TProgressCRForm dialog;
    dialog.show();
    EXPECT_EQ(dialog.numsLabel()->text(), QStringLiteral("--"));
    EXPECT_EQ(dialog.itemsLabel()->text(), QStringLiteral("Подготовка"));
    // 230 px of content plus the window border above and below.
    EXPECT_EQ(dialog.height(), 230 + 2 * TCleanerRForm::kBorderWidth);

    // Kind 1 prepares a cleaning and puts the given name in the caption; kind 0 with no name
    // prepares an analysis under the generic caption.
    dialog.SetHomedata(1, QStringLiteral("Оптимальная очистка"), 1);
    EXPECT_EQ(dialog.itemsLabel()->text(), QStringLiteral("Подготовка к очистке"));
    EXPECT_EQ(dialog.descLabel()->text(), QStringLiteral("подождите..."));
    EXPECT_EQ(dialog.caption(), QStringLiteral("Tidora (Оптимальная очистка)"));
    dialog.SetHomedata(0, QString(), 1);
    EXPECT_EQ(dialog.itemsLabel()->text(), QStringLiteral("Подготовка к анализу"));
    EXPECT_EQ(dialog.caption(), QStringLiteral("Tidora - выполняется операция"));

    // A position of 130 shows as 100%, so the shown value does not go past 100.
    dialog.SetPositionData({engine::RunPhase::AnalysisHalf, 130,
                            QStringLiteral("Проверяем: Временные файлы"), QStringLiteral("2/5"),
                            QStringLiteral("C:/users/a.tmp")});
    EXPECT_EQ(dialog.percentLabel()->text(), QStringLiteral("100%"));
    EXPECT_EQ(dialog.bar()->value(), 100);
    EXPECT_EQ(dialog.numsLabel()->text(), QStringLiteral("2/5"));
    // Lets the layout place the labels before their positions are read.
    QApplication::processEvents();
    // The items label starts 14 px right of the numbers label's right edge.
    EXPECT_EQ(dialog.itemsLabel()->x(), dialog.numsLabel()->geometry().right() + 1 + 14);

    QSignalSpy cancel(&dialog, &TProgressCRForm::cancelRequested);
    dialog.cancelButton()->click();
    EXPECT_EQ(cancel.count(), 1);
    // A pressed cancel is disabled, so it cannot be sent twice.
    EXPECT_FALSE(dialog.cancelButton()->isEnabled());

    app::TwResultRecord result;
    result.resCode = catalog::ItemState::CleaningCancelled;
    result.actionName = QStringLiteral("Проверка файловой системы");
    result.operationName = QStringLiteral("Очистка");
    result.StateDesc = QStringLiteral("прервана");
    result.operationTimeStr = QStringLiteral("0:0:1");
    result.infoSizeStr = QStringLiteral("Файлов: 10 КБ");
    result.infoCountStr = QStringLiteral("Файлов: 3 шт.");
    dialog.SetPositionData({engine::RunPhase::CleaningHalf, 40, {}, {}, {}});
    dialog.SetResultData(result);
    EXPECT_EQ(dialog.bar()->value(), 40) << "an interrupted run leaves the bar";
    EXPECT_EQ(dialog.spinner()->glyph(), Spinner::kNotCompleted);
    // The action name and "Время проверки: " with the time are joined with no space.
    EXPECT_EQ(dialog.numsLabel()->text(),
              QStringLiteral("Проверка файловой системыВремя проверки: 0:0:1"));
    EXPECT_EQ(dialog.itemsLabel()->text(), QStringLiteral("Очистка прервана"));
    // The size and count follow "Найдено: " with a slash between them.
    EXPECT_EQ(dialog.descLabel()->text(), QStringLiteral("Найдено: Файлов: 10 КБ/Файлов: 3 шт."));
    result.resCode = catalog::ItemState::CleaningFinished;
    dialog.SetResultData(result);
    // A finished run fills the bar, whatever position it had before.
    EXPECT_EQ(dialog.bar()->value(), 100);
    EXPECT_EQ(dialog.spinner()->glyph(), Spinner::kCompleted);
    EXPECT_EQ(testing::unnamedControls(dialog), QStringList());

    QSignalSpy exit(&dialog, &TProgressCRForm::exitRequested);
    // Closing the dialog emits exitRequested once.
    dialog.close();
    EXPECT_EQ(exit.count(), 1);
}

}  // namespace
}  // namespace tidora::ui
