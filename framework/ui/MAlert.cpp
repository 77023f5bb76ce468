/*
 * Fills the alert's widgets, skipping those the template leaves unset, and answers its button. A
 * press runs the callback first and then asks the manager to close the alert, so the callback runs
 * before that request.
 */
#include "framework/ui/MAlert.h"

#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"

namespace M {

void MAlert::Awake() {
    MUIItem::Awake();
    Engine::Ref<MAlert> self(this);
    if (bt_ok) bt_ok->OnClick().Add([self] {
        if (self) self->OnOK();
    });
}

void MAlert::initData(MUIManager::Callback cb, const std::string& title, const std::string& description) {
    initData(std::move(cb), title, description, "OK");
}

void MAlert::initData(MUIManager::Callback cb, const std::string& title, const std::string& description,
                      const std::string& okLabel) {
    callback = std::move(cb);
    if (tf_title) tf_title->SetText(title);
    if (tf_description) tf_description->SetText(description);
    if (tf_ok) tf_ok->SetText(okLabel);
}

void MAlert::OnOK() {
    if (callback) {
        // Running a copy lets the callback set a new one through initData without replacing the
        // function being run.
        MUIManager::Callback run = callback;  // it stays set
        run();
    }
    if (MUIManager* m = MUIManager::instance()) m->Close(this);
}

void MAlert::Show() {
    if (MUIManager* m = MUIManager::instance()) m->ShowPopup(go(), true, true);
}

} // namespace M
