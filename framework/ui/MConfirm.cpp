/*
 * Fills a two-button dialog and routes both buttons through Answer, which runs the chosen callback
 * and then asks the manager to close the dialog.
 */
#include "framework/ui/MConfirm.h"

#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"

namespace M {

void MConfirm::Awake() {
    MUIItem::Awake();
    Engine::Ref<MConfirm> self(this);
    if (bt_ok) bt_ok->OnClick().Add([self] {
        if (self) self->OnOK();
    });
    if (bt_cancel) bt_cancel->OnClick().Add([self] {
        if (self) self->OnCancel();
    });
}

void MConfirm::initData(const std::string& title, const std::string& description, const std::string& okLabel,
                        const std::string& cancelLabel, MUIManager::Callback ok, MUIManager::Callback cancel) {
    okCallback = std::move(ok);
    cancelCallback = std::move(cancel);
    if (tf_title) tf_title->SetText(title);
    if (tf_description) tf_description->SetText(description);
    if (tf_ok) tf_ok->SetText(okLabel);
    if (tf_cancel) tf_cancel->SetText(cancelLabel);
}

// chosen refers to one of the two members, so it is moved out before both are cleared. Clearing
// comes before the call, so a second press of either button runs nothing, and callbacks set by
// initData during the call are kept.
void MConfirm::Answer(MUIManager::Callback& chosen) {
    if (chosen) {
        MUIManager::Callback run = std::move(chosen);
        okCallback = nullptr;
        cancelCallback = nullptr;
        run();
    }
    if (MUIManager* m = MUIManager::instance()) m->Close(this);
}

void MConfirm::OnOK() { Answer(okCallback); }
void MConfirm::OnCancel() { Answer(cancelCallback); }

} // namespace M
