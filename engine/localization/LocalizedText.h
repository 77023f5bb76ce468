#pragma once
// LocalizedText: shows the translation of its translation name in the
// current language, and shows it again whenever the language changes.
//
// The text reaches the screen through the writer that the UI installs
// (SetWriter), which puts it into the visible text component of the same
// object. Without a writer, or without a manager, Text() still holds what
// would be shown (the name itself while there is no manager). An empty
// name shows an empty text.
#include "engine/core/Component.h"

#include <functional>
#include <string>

namespace Engine {

class LocalizedText : public Behaviour {
    VW_COMPONENT(LocalizedText)
public:
    using Writer = std::function<void(GameObject& object, const std::string& text)>;
    // For the current Runtime; an empty writer removes it.
    static void SetWriter(Writer writer);

    const std::string& TranslationName() const { return m_translationName; }
    // Translates the new name at once (when enabled).
    void SetTranslationName(std::string name);
    // What the text shows now.
    const std::string& Text() const { return m_text; }
    // Translates again and writes the result.
    void Refresh();

    template <class V> void Reflect(V& v) {
        Behaviour::Reflect(v);
        v("m_translationName", m_translationName);
    }

    std::string m_translationName;

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    std::string m_text;
};

} // namespace Engine
