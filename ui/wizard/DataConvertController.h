#pragma once

#include "platform/RttiUtil.h"
#include "ui/wizard/DataConvertView.h"

#include <functional>
#include <memory>
#include <vector>

class QObject;
class TDataConvertModel;
class TDataConvertView;
class TUIPackage;

//! The logic of one page area: owns its view, holds one option object, moves data between
//! them, checks the page and tells its listener about changes. A controller with
//! sub-controllers initialises, loads, stores and checks them with itself.
class TDataConvertController : public TObject {
public:
    ~TDataConvertController() override;

    //! Controls → options.
    virtual void SaveToOptions() {}
    //! Options → controls (the view's events are off meanwhile).
    virtual void LoadFromOptions() {}
    //! Creates the view over the package's controls.
    virtual std::unique_ptr<TDataConvertView> CreateView() { return nullptr; }
    virtual void InitUIForSubControllers();
    //! The page's own check; shows its message and moves the focus when it fails.
    virtual bool CheckPage() { return true; }
    virtual void SetOptions(TDataConvertModel *options) { Options = options; }

    void Init(TUIPackage *package);
    void DoChange(QObject *sender);
    void ViewChanged(QObject *sender);
    void LoadSessionOptions();
    void SaveSessionOptions();
    bool CheckData();
    void SaveAndNotify();

    //! Adds an owned sub-controller.
    template <class T>
    T *AddSubController(std::unique_ptr<T> controller)
    {
        T *raw = controller.get();
        SubControllers.push_back(std::move(controller));
        return raw;
    }

    std::function<void(QObject *)> OnChange;
    //! The package the controller was bound to (borrowed).
    TUIPackage *Package = nullptr;
    //! The option object (borrowed from the session).
    TDataConvertModel *Options = nullptr;
    std::unique_ptr<TDataConvertView> View;
    std::vector<std::unique_ptr<TDataConvertController>> SubControllers;
};

//! A controller for a page area the wizard kind does not have.
class TNullController : public TDataConvertController {};
