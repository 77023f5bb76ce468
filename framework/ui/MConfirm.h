#pragma once
// MConfirm: a popup with OK and Cancel. Whichever is pressed first runs its
// callback and clears both, so at most one of them ever runs; either button
// then closes the popup. The buttons are wired once, when the copy first
// becomes active.
#include "framework/ui/MUIItem.h"
#include "framework/ui/MUIManager.h"

#include <string>

namespace Engine {
class Button;
class Text;
} // namespace Engine

namespace M {

class MConfirm : public MUIItem {
    VW_COMPONENT(MConfirm)
public:
    Engine::Ref<Engine::Text> tf_title;
    Engine::Ref<Engine::Text> tf_description;
    Engine::Ref<Engine::Button> bt_ok;
    Engine::Ref<Engine::Text> tf_ok;
    Engine::Ref<Engine::Button> bt_cancel;
    Engine::Ref<Engine::Text> tf_cancel;
    MUIManager::Callback okCallback;
    MUIManager::Callback cancelCallback;

    template <class V> void Reflect(V& v) {
        MUIItem::Reflect(v);
        v("tf_title", tf_title);
        v("tf_description", tf_description);
        v("bt_ok", bt_ok);
        v("tf_ok", tf_ok);
        v("bt_cancel", bt_cancel);
        v("tf_cancel", tf_cancel);
    }

    void initData(const std::string& title, const std::string& description, const std::string& okLabel,
                  const std::string& cancelLabel, MUIManager::Callback ok, MUIManager::Callback cancel);
    void OnOK();
    void OnCancel();

protected:
    void Awake() override;

private:
    // Runs the chosen callback once, forgets both, then closes.
    void Answer(MUIManager::Callback& chosen);
};

} // namespace M
