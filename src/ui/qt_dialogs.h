#pragma once

#include <QWidget>

#include "dialogs.h"

namespace ui {

// The dialogs as Qt shows them, modal to `parent`.
class QtDialogs : public Dialogs {
public:
    explicit QtDialogs(QWidget* parent) : parent_(parent) {}

    MessageAnswer ShowMessage(const std::string& text, const std::string& caption, MessageIcon icon,
                              MessageButtons buttons) override;
    bool Execute(FileDialog& dialog) override;
    bool Execute(ColorDialog& dialog) override;
    bool Execute(PackDetailsDialog& dialog) override;
    bool Execute(ApplyPackDialog& dialog) override;
    std::optional<std::string> BrowseForFolder(const std::string& text) override;
    bool OpenExternally(const std::string& file, const std::string& program) override;

private:
    QWidget* parent_;
};

// "a|*.x|b|*.y;*.z" as Qt's name filters: "a (*.x)", "b (*.y *.z)".
QStringList QtNameFilters(const std::string& filter);
// Their descriptions alone: "a", "b".
QStringList QtFilterDescriptions(const std::string& filter);

}  // namespace ui
