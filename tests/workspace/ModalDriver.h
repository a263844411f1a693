#pragma once

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QMessageBox>
#include <QStringList>
#include <QTimer>
#include <functional>
#include <vector>

//! Drives modal dialogs as a user would: each expected dialog gets a step that runs when it is
//! the active modal window. A message box nobody expected is recorded and closed, so a test that
//! meets an unexpected error fails instead of hanging; so is any other dialog no step takes
//! within a minute (long work may show a modal window for a while).
class TModalDriver : public QObject {
public:
    TModalDriver()
    {
        timer_.setInterval(20);
        connect(&timer_, &QTimer::timeout, this, &TModalDriver::Poll);
        timer_.start();
    }

    //! The next modal widget of type T runs the step (steps run in the order they were added).
    template <class T> void Expect(std::function<void(T *)> step)
    {
        steps_.push_back({[](QWidget *w) { return qobject_cast<T *>(w) != nullptr; }, [step](QWidget *w) { step(qobject_cast<T *>(w)); }});
    }
    //! The next message box: its text is kept in Messages, then it is answered with the button.
    void ExpectMessage(QMessageBox::StandardButton answer = QMessageBox::Ok)
    {
        Expect<QMessageBox>([this, answer](QMessageBox *box) {
            Messages << box->text();
            if (QAbstractButton *b = box->button(answer))
                b->click();
            else
                box->done(answer);
        });
    }
    bool Done() const { return steps_.empty(); }

    QStringList Messages;
    QStringList Unexpected;

private:
    struct TStep {
        std::function<bool(QWidget *)> Accepts;
        std::function<void(QWidget *)> Run;
    };

    void Poll()
    {
        QWidget *modal = QApplication::activeModalWidget();
        if (!modal || !modal->isVisible() || handling_.contains(modal))
            return;
        if (!steps_.empty() && steps_.front().Accepts(modal)) {
            const TStep step = steps_.front();
            steps_.erase(steps_.begin());
            idle_ = 0;
            // A step may open a nested dialog, so it runs outside this timer's handler (a timer
            // is not re-entered): the polls go on and the steps after it handle that dialog.
            handling_ << modal;
            QTimer::singleShot(0, this, [this, step, modal] {
                step.Run(modal);
                handling_.removeOne(modal);
            });
            return;
        }
        if (modal != waiting_) {
            waiting_ = modal;
            waited_ = 0;
        }
        ++waited_;
        if (auto *box = qobject_cast<QMessageBox *>(modal); box && ++idle_ > 150) {
            Unexpected << box->text();
            idle_ = 0;
            box->done(QMessageBox::Cancel);
        } else if (auto *dialog = qobject_cast<QDialog *>(modal); dialog && !box && waited_ > 3000) {
            Unexpected << QStringLiteral("%1 \"%2\" was never handled").arg(QString::fromLatin1(dialog->metaObject()->className()),
                                                                         dialog->windowTitle());
            waited_ = 0;
            dialog->reject();
        }
    }

    std::vector<TStep> steps_;
    QList<QWidget *> handling_;
    int idle_ = 0;
    //! The modal window no step has taken yet, and for how many polls.
    QWidget *waiting_ = nullptr;
    int waited_ = 0;
    QTimer timer_;
};
