/*
 * Answers the mounter's password and multiple-choice questions with modal dialogs on the window's
 * thread, while the asking thread blocks for the answer. Both go through onWindowThread, which
 * gives a fixed "no" when the window is already destroyed: an empty PasswordAnswer or -1.
 */
#include "DialogMountQuestions.h"

#include "PasswordDialog.h"

#include <QMessageBox>
#include <QMetaObject>
#include <QPushButton>

namespace qdk::widgets {

namespace {

// Runs ask on the window's thread and waits for its answer; `none` when the window is gone.
template <typename Answer, typename Ask>
Answer onWindowThread(const QPointer<QWidget>& window, Answer none, Ask ask)
{
    Answer answer = none;
    if (!window) return answer;
    // A blocking queued call must come from a thread other than the window's, such as the
    // mounter's; the answer is written by reference before it returns.
    QMetaObject::invokeMethod(
        window.data(), [&] { answer = ask(window.data()); }, Qt::BlockingQueuedConnection);
    return answer;
}

}  // namespace

DialogMountQuestions::DialogMountQuestions(QWidget& window) : window_(&window) {}

netmounts::PasswordAnswer DialogMountQuestions::askPassword(const netmounts::PasswordRequest& request)
{
    return onWindowThread(window_, netmounts::PasswordAnswer{}, [&](QWidget* window) {
        PasswordDialog dialog(request, window);
        return dialog.exec() == QDialog::Accepted ? dialog.answer() : netmounts::PasswordAnswer{};
    });
}

int DialogMountQuestions::askQuestion(const std::string& message, const std::vector<std::string>& choices)
{
    return onWindowThread(window_, -1, [&](QWidget* window) {
        QMessageBox box(QMessageBox::Question, window->windowTitle(), QString::fromStdString(message),
                        QMessageBox::NoButton, window);
        std::vector<QAbstractButton*> buttons;
        for (const auto& choice : choices)
            buttons.push_back(box.addButton(QString::fromStdString(choice), QMessageBox::AcceptRole));
        box.exec();
        // A box closed without a choice matches none of the added buttons and gives -1; with
        // choices {"Yes", "No"}, a click on No gives 1.
        const auto chosen = std::find(buttons.begin(), buttons.end(), box.clickedButton());
        return chosen == buttons.end() ? -1 : static_cast<int>(chosen - buttons.begin());
    });
}

}  // namespace qdk::widgets
