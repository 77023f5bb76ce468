// Languages, stepping, re-translation of live texts, and missing texts.
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/localization/LocalizationManager.h"
#include "engine/localization/LocalizedText.h"
#include "engine/save/SaveStore.h"
#include "tests/engine/save/TempDir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <map>

using namespace Engine;

namespace {

// VW_TEST_DATA is a string literal that the compiler joins to the path after it. Table names such
// as "Localization/Translations" are looked up below this root.
RuntimeConfig TestAssets() {
    RuntimeConfig c;
    c.assetRoot = VW_TEST_DATA "/engine/localization";
    return c;
}

// Members are destroyed in reverse order, so the save folder, declared first, outlives the runtime
// that may still use it.
struct Localization : ::testing::Test {
    TempDir saves;
    Runtime runtime{TestAssets()};
    std::map<std::string, std::string> shown;  // object name → text written

    Localization() {
        RegisterLocalizationComponents();
        SaveStore::SetFolder(saves.path.string());
        // Set before any manager exists, because a manager picks its language when it wakes. Here
        // de_DE leads to German.
        setenv("LANGUAGE", "de_DE.UTF-8", 1);
        LocalizedText::SetWriter([this](GameObject& go, const std::string& t) { shown[go.Name()] = t; });
    }
    // The environment belongs to the whole process; left set, it would steer the start language of
    // later tests.
    ~Localization() override { unsetenv("LANGUAGE"); }

    // The object is inactive while the fields are filled in, so they are in place when activation
    // wakes the component. Added to an active object, it would wake with its default table and
    // language.
    LocalizationManager* MakeManager(const std::string& table = "Localization/Translations",
                                     const std::string& start = "") {
        GameObject* go = GameObject::Create("Localization");
        go->SetActive(false);
        auto* m = go->AddComponent<LocalizationManager>();
        m->m_tablePath = table;
        m->m_startLanguage = start;
        go->SetActive(true);
        return m;
    }
    // Built inactive for the same reason: the text must know its name before it is enabled and
    // writes for the first time.
    LocalizedText* MakeText(const std::string& object, const std::string& name) {
        GameObject* go = GameObject::Create(object);
        go->SetActive(false);
        auto* t = go->AddComponent<LocalizedText>();
        t->m_translationName = name;
        go->SetActive(true);
        return t;
    }
};

} // namespace

TEST_F(Localization, StartsInTheDeviceLanguageAndStepsStopAtTheEnds) {
    auto* m = MakeManager();
    // The table's own order decides what next and previous mean. German is index 1, so one step
    // forward reaches the end and two steps back reach the start; further steps leave the language
    // as it is.
    EXPECT_EQ(m->Languages(), (std::vector<std::string>{"English", "German", "French"}));
    EXPECT_EQ(m->CurrentLanguage(), "German");
    EXPECT_EQ(LocalizationManager::Current(), m);

    m->NextLanguage();
    EXPECT_EQ(m->CurrentLanguage(), "French");
    EXPECT_TRUE(m->IsLastLanguage());
    m->NextLanguage();
    EXPECT_EQ(m->CurrentLanguage(), "French");
    m->PreviousLanguage();
    m->PreviousLanguage();
    EXPECT_EQ(m->CurrentLanguage(), "English");
    EXPECT_TRUE(m->IsFirstLanguage());
    m->PreviousLanguage();
    EXPECT_EQ(m->CurrentLanguageIndex(), 0);

    // An unknown name is refused by the result and changes nothing, so a caller can try a name
    // without saving the old one.
    EXPECT_FALSE(m->SetLanguage("Klingon"));
    EXPECT_EQ(m->CurrentLanguage(), "English");
}

TEST_F(Localization, StartLanguageOverridesAndUnknownDeviceLanguageFallsToTheFirst) {
    // The device still says German here, so French shows that the manager's own start language
    // goes first. An unknown device language or start name ends at the first language of the
    // table.
    EXPECT_EQ(MakeManager("Localization/Translations", "French")->CurrentLanguage(), "French");
    setenv("LANGUAGE", "fi_FI", 1);
    EXPECT_EQ(MakeManager()->CurrentLanguage(), "English");
    EXPECT_EQ(MakeManager("Localization/Translations", "Finnish")->CurrentLanguage(), "English");
}

TEST_F(Localization, ThePickedLanguageIsRememberedForTheNextStart) {
    auto* first = MakeManager("Localization/Translations", "English");
    EXPECT_TRUE(SaveStore::Current().Keys().empty()) << "starting up picks nothing";
    first->NextLanguage();
    // Destroy is completed by the frame that follows, so the old manager is gone before the next
    // one starts, as after a restart.
    Destroy(first->GetGameObject());
    runtime.Frame();
    // German although the start language says English: a remembered pick outranks the configured
    // start.
    EXPECT_EQ(MakeManager("Localization/Translations", "English")->CurrentLanguage(), "German");

    // Written directly to the store, past the manager, which would refuse this name. The value is
    // JSON, hence the inner quotes.
    SaveStore::Current().Put(LocalizationManager::kLanguageKey, "text", "\"Klingon\"");
    EXPECT_EQ(MakeManager("Localization/Translations", "French")->CurrentLanguage(), "French")
        << "a remembered language the table no longer has is ignored";
}

TEST_F(Localization, ChangingLanguageRetranslatesEveryLiveText) {
    auto* early = MakeText("early", "Start");
    EXPECT_EQ(early->Text(), "Start") << "no manager yet: the name";
    auto* m = MakeManager();
    auto* late = MakeText("late", "Bus");
    auto* hidden = MakeText("hidden", "Start");
    EXPECT_EQ(shown["early"], "Los") << "a manager waking up translates the texts already there";
    EXPECT_EQ(shown["late"], "Omnibus");
    // Disabled before the switch to French, so its last written text stays the German "Los" until
    // it is enabled again.
    hidden->GetGameObject()->SetActive(false);

    int calls = 0, removedCalls = 0;
    m->OnLocalize([&] { ++calls; });
    // The returned id is the handle for removal. Of two equal registrations, one is taken back
    // before the change, so one call in total shows that removal hits the right one.
    uint64_t removed = m->OnLocalize([&] { ++removedCalls; });
    m->RemoveOnLocalize(removed);

    m->SetLanguage("French");
    EXPECT_EQ(shown["early"], "Commencer");
    EXPECT_EQ(late->Text(), "Bus") << "no French text: the name";
    EXPECT_EQ(shown["hidden"], "Los") << "a disabled text is left alone";
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(removedCalls, 0);

    hidden->GetGameObject()->SetActive(true);
    EXPECT_EQ(shown["hidden"], "Commencer") << "and catches up when enabled again";
    hidden->SetTranslationName("Bus");
    EXPECT_EQ(shown["hidden"], "Bus");
    m->SetLanguage("German");
    EXPECT_EQ(shown["hidden"], "Omnibus");

    // A text must sign off when destroyed, or the manager would reach into a dead object at the
    // next change. The frame in between completes the destruction.
    Destroy(late->GetGameObject());
    runtime.Frame();
    m->SetLanguage("English");  // a destroyed text is no longer reached
    EXPECT_EQ(shown["early"], "Start");
}

TEST_F(Localization, MissingTextShowsTheNameAndLogsOncePerLanguage) {
    auto* m = MakeManager();
    LogCapture log;
    EXPECT_EQ(m->Translate("Nowhere"), "Nowhere");
    EXPECT_EQ(m->Translate("Nowhere"), "Nowhere");
    EXPECT_EQ(log.Count(LogLevel::Warning, "\"Nowhere\""), 1);
    m->SetLanguage("French");
    EXPECT_EQ(m->Translate("Bus"), "Bus");
    EXPECT_EQ(m->Translate("Nowhere"), "Nowhere");
    // One warning for "Nowhere" in German, then "Bus" and "Nowhere" in French: three in all. The
    // repeated German lookup adds none, and switching language makes the same name count anew.
    EXPECT_EQ(log.Count(LogLevel::Warning), 3);

    // A label whose owner names it later (a popup's title) is blank until then.
    m->SetLanguage("German");
    log.Clear();
    LocalizedText* title = MakeText("Title", "");
    // at() throws if the key is absent, so this also checks that the blank text was really
    // written; an empty name is not treated as a missing translation.
    EXPECT_EQ(shown.at("Title"), "");
    title->SetTranslationName("Bus");
    EXPECT_EQ(shown.at("Title"), "Omnibus");
    EXPECT_EQ(log.Count(LogLevel::Warning), 0);
}

TEST_F(Localization, UnusableTableIsOneErrorAndNamesShow) {
    for (const char* table : {"Localization/Broken", "Localization/Absent"}) {
        SCOPED_TRACE(table);
        LogCapture log;
        auto* m = MakeManager(table);
        EXPECT_EQ(log.Count(LogLevel::Error, table), 1);
        EXPECT_TRUE(m->Languages().empty());
        // Without languages there is no valid index, so -1 marks none, and the steps below must
        // cope with that instead of moving to 0.
        EXPECT_EQ(m->CurrentLanguageIndex(), -1);
        m->NextLanguage();
        m->PreviousLanguage();
        EXPECT_EQ(MakeText("t", "Start")->Text(), "Start");
    }
}

TEST(TranslationTableParse, RejectsTablesThatCannotBeTrusted) {
    // `why` is a fragment the error must contain, such as the path texts.A.English, so the wording
    // around it may change freely.
    struct Case { const char* json; const char* why; };
    const Case cases[] = {
        {"[1]", "\"languages\""},
        {R"({"languages": []})", "empty"},
        {R"({"languages": ["English", "English"]})", "twice"},
        {R"({"languages": ["English"], "texts": {"A": {"German": "x"}}})", "not in \"languages\""},
        {R"({"languages": ["English"], "texts": {"A": "x"}})", "texts.A"},
        {R"({"languages": ["English"], "texts": {"A": {"English": null}}})", "texts.A.English"},
        {"{", "JSON"},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.json);
        TranslationTable t;
        std::string error;
        EXPECT_FALSE(t.Parse(c.json, error));
        EXPECT_NE(error.find(c.why), std::string::npos) << error;
        // Several rows have a valid language list and fail later, in their texts. A failed parse
        // must still leave the table empty, not half filled.
        EXPECT_TRUE(t.Languages().empty());
    }
}
