// The number plate and the company name: saved as typed, shown when their scene starts,
// and a megabyte of text kept whole by the store and drawn without stalling the frame.
#include "garage/GarageFixture.h"
#include "garage/PlateTexts.h"
#include "host/ui/InputField.h"
#include "host/ui/Text3D.h"
#include "platform/render/Painter.h"

namespace garagetest {
namespace {

class PlateTest : public GarageFixture {
protected:
    host::Text3D* text3d(const std::string& name) {
        auto* t = world().createObject(name)->add<host::Text3D>();
        // The dash shows whether the display wrote its text, even when what it wrote is empty.
        t->text = "-";
        return t;
    }
    host::InputField* field(const std::string& name) {
        return world().createObject(name)->add<host::InputField>();
    }
    // The plate display and the company display of a vehicle, and the two editors.
    void build() {
        // Stored names must be set before this runs, since the displays read them when the frame
        // at the end starts them. Calling it again after clearScene() plays the part of the next
        // scene start and replaces all four pointers, which are dead by then.
        plate = text3d("Plate");
        side = text3d("Side");
        world().createObject("PlateDisplay")->add<game::plakacek>()->plaka = plate;
        editor = world().createObject("PlateEditor")->add<game::plakasistem>();
        editor->yazi = field("PlateField");
        company = world().createObject("Company")->add<game::sirket>();
        company->yazi = field("CompanyField");
        company->plaka = side;
        frames();
    }
    host::Text3D* plate = nullptr;
    host::Text3D* side = nullptr;
    game::plakasistem* editor = nullptr;
    game::sirket* company = nullptr;
};

TEST_F(PlateTest, AFreshInstallShowsBothTextsEmpty) {
    build();
    // With no stored name the dash must give way to empty text, not stay.
    EXPECT_EQ(plate->text, "");
    EXPECT_EQ(side->text, "");
}

TEST_F(PlateTest, TextsAreStoredAndShownAsTyped) {
    build();
    // Mixes letters of several bytes, an emoji and an ampersand, so any conversion or escaping on
    // the way to the store would show.
    const std::string typed = "34 İğş ÇÖÜ 🚚 truck & co.";
    editor->yazi->setText(typed);
    // The leading, doubled and trailing spaces must survive; a trim would fail here.
    company->yazi->setText("  Kaya  Nakliyat ");
    call(*editor, "SaveUsername");
    call(*company, "SaveUsername");
    EXPECT_EQ(prefs().getString("username"), typed);
    EXPECT_EQ(prefs().getString("sirket"), "  Kaya  Nakliyat ");
    EXPECT_EQ(side->text, "  Kaya  Nakliyat ");  // the company display refreshes at once
    EXPECT_EQ(plate->text, "");                  // the plate waits for its next scene start
    world().clearScene();
    build();
    EXPECT_EQ(plate->text, typed);
    EXPECT_EQ(side->text, "  Kaya  Nakliyat ");
}

TEST_F(PlateTest, SavingAnEmptyInputEmptiesTheDisplays) {
    prefs().setString("username", "06 ABC 12");
    prefs().setString("sirket", "Yildiz");
    build();
    EXPECT_EQ(plate->text, "06 ABC 12");
    // The fields were never typed into, so this saves empty text. The key stays in the store with
    // an empty value rather than being removed.
    call(*editor, "SaveUsername");
    call(*company, "SaveUsername");
    EXPECT_TRUE(prefs().hasKey("username"));
    EXPECT_EQ(prefs().getString("username"), "");
    EXPECT_EQ(side->text, "");
    EXPECT_EQ(plate->text, "06 ABC 12");
    world().clearScene();
    build();
    EXPECT_EQ(plate->text, "");
}

TEST_F(PlateTest, SavingFlushesTheStoreAtOnce) {
    auto memory = std::make_unique<host::MemoryStoreBackend>();
    // The shared state is taken before the backend moves into the engine, so the test can still
    // look at what was written.
    auto state = memory->shared();
    // Replacing the engine also replaces its world and store, so this has to come before build().
    engine = game::makeEngine(std::move(memory), TRUCKGAME_SOURCE_DIR);
    build();
    // Counted after build(), so writes made during start are left out and each save must add
    // exactly one.
    const int before = state->writes;
    editor->yazi->setText("35 IZM 35");
    call(*editor, "SaveUsername");
    EXPECT_EQ(state->writes, before + 1);
    call(*company, "SaveUsername");
    EXPECT_EQ(state->writes, before + 2);
    ASSERT_TRUE(state->document.has_value());
    EXPECT_NE(state->document->find("35 IZM 35"), std::string::npos);
}

TEST_F(PlateTest, AMegabytePlateIsKeptWholeAndDrawnOnlyAsFarAsAPlateCanShow) {
    // Each repeat is 14 bytes in UTF-8 and 10 characters, so the loop stops after 74899 repeats,
    // at 1048586 bytes.
    std::string huge;
    while (huge.size() < (1u << 20)) huge += "Ş34 ABC 💡 ";
    auto memory = std::make_unique<host::MemoryStoreBackend>();
    auto state = memory->shared();
    engine = game::makeEngine(std::move(memory), TRUCKGAME_SOURCE_DIR);
    prefs().setString("username", huge);
    // The text has to reach the shared state here, because the next engine reads it from there and
    // not from this store.
    ASSERT_TRUE(prefs().flush());
    // A second start of the game reads it back whole.
    engine = game::makeEngine(std::make_unique<host::MemoryStoreBackend>(state), TRUCKGAME_SOURCE_DIR);
    EXPECT_EQ(prefs().getString("username"), huge);
    build();
    EXPECT_EQ(plate->text, huge);

    platform::FontLibrary fonts;
    platform::GlyphAtlas atlas;
    platform::Painter painter(fonts, atlas);
    platform::FlatMesh mesh;
    painter.paintTexts({plate}, mesh);
    EXPECT_GT(mesh.vertices.size(), 0u);
    // The bound depends on the painter's character limit, not on the text, which holds about
    // 749000 characters.
    EXPECT_LE(mesh.vertices.size(), platform::Painter::kMaxText3DCharacters * 6);  // two triangles a glyph
}

TEST_F(PlateTest, CharactersTheFontLacksAreDrawnAsBoxesNotDropped) {
    prefs().setString("username", "漢字 34");
    build();
    platform::FontLibrary fonts;
    platform::GlyphAtlas atlas;
    platform::Painter painter(fonts, atlas);
    // Separate meshes keep the two vertex counts apart.
    platform::FlatMesh withMissing, digitsOnly;
    painter.paintTexts({plate}, withMissing);
    plate->text = "34";
    painter.paintTexts({plate}, digitsOnly);
    // The two missing characters must add 2 * 6 = 12 vertices. The space adds none, or the
    // difference would be 18.
    EXPECT_EQ(withMissing.vertices.size(), digitsOnly.vertices.size() + 2 * 6);
}

}  // namespace
}  // namespace garagetest
