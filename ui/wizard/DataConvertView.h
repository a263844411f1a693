#pragma once

#include "platform/RttiUtil.h"

#include <QObject>
#include <QStringList>
#include <functional>

//! Wraps the controls a package found: turns their change signals into one change
//! notification and offers typed get and set operations to its controller.
class TDataConvertView : public QObject, public TObject {
    Q_OBJECT
public:
    virtual bool IsValid() { return true; }

    //! Makes a signal of the control a change of the page; the entry is named control + "." + event.
    template <class Control, class Signal>
    void RegisterEvent(Control *control, Signal signal, const QString &eventName)
    {
        if (!control)
            return;
        RegisteredEvents << control->objectName() + QLatin1Char('.') + eventName;
        connect(control, signal, this, [this, control] { NotifyChange(control); });
    }
    //! While disabled, control changes (filling lists, loading options) report nothing.
    void DisableEvents() { ++disabled_; }
    void EnableEvents()
    {
        if (disabled_ > 0)
            --disabled_;
    }
    bool EventsDisabled() const { return disabled_ > 0; }
    void NotifyChange(QObject *sender);

    QStringList RegisteredEvents;
    std::function<void(QObject *)> OnChange;

private:
    int disabled_ = 0;
};

//! Disables a view's events for as long as it lives.
class TEventsOff {
public:
    explicit TEventsOff(TDataConvertView *view) : view_(view)
    {
        if (view_)
            view_->DisableEvents();
    }
    ~TEventsOff()
    {
        if (view_)
            view_->EnableEvents();
    }
    TEventsOff(const TEventsOff &) = delete;
    TEventsOff &operator=(const TEventsOff &) = delete;

private:
    TDataConvertView *view_;
};
