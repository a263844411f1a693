#pragma once

#include "ui/main/MDIFormManager.h"

#include <memory>

//! The main window's workspace: its child windows and the manager that opens them.
class TWorkspace {
public:
    explicit TWorkspace(std::unique_ptr<TDBConvertFormManager> manager) : manager_(std::move(manager)) {}
    TDBConvertFormManager &FormManager() const { return *manager_; }

private:
    std::unique_ptr<TDBConvertFormManager> manager_;
};
