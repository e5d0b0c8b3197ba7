#include "engine/core/SceneObject.h"
#include "engine/render/MeshDrawer.h"
#include "engine/render/Primitives.h"
#include "support/HeadlessFixture.h"

#include <string>

using namespace Engine;

class MaterialTest : public KelvoTest::HeadlessTest {};

TEST(ShaderOverrides, ValuesReadBackUnchangedThroughARenderer) {
    ShaderOverrides block;
    block.SetFloat("_ImpactRadius", 0.5f);
    block.SetVector("_HitPos", {1.5f, -2.0f, 3.25f, 0.0f});
    block.SetVector("_HitImpact", {0.0f, 0.3f, 0.0f, 0.0f});
    block.SetFloat("_ImpactRadius", 0.75f); // overwritten, not added

    MeshDrawer renderer(Primitives::Cube());
    renderer.WriteOverrides(block);
    block.Clear();
    EXPECT_TRUE(block.IsEmpty());

    ShaderOverrides readBack;
    readBack.SetFloat("_Stale", 1); // reading replaces whatever the block held
    renderer.ReadOverrides(readBack);
    EXPECT_FLOAT_EQ(readBack.GetFloat("_ImpactRadius"), 0.75f);
    EXPECT_EQ(readBack.GetVector("_HitPos"), glm::vec4(1.5f, -2.0f, 3.25f, 0.0f));
    EXPECT_EQ(readBack.GetVector("_HitImpact"), glm::vec4(0.0f, 0.3f, 0.0f, 0.0f));
    EXPECT_FALSE(readBack.HasProperty("_Stale"));
    EXPECT_EQ(readBack.Properties().FloatCount(), 1u);
    // Missing names read as zero; a name holds one kind at a time.
    EXPECT_EQ(readBack.GetFloat("_Missing"), 0.0f);
    readBack.SetFloat("_HitPos", 2.0f);
    EXPECT_EQ(readBack.GetVector("_HitPos"), glm::vec4(0.0f));
    EXPECT_FLOAT_EQ(readBack.GetFloat("_HitPos"), 2.0f);
}

TEST(ShaderOverrides, ManyPropertiesKeepTheirValuesThroughCopiesAndKindChanges) {
    // More names than a block keeps inline: the rest must survive copies and replacements too.
    ShaderOverrides block;
    for (int i = 0; i < 20; ++i)
        block.SetFloat("_P" + std::to_string(i), float(i));
    block.SetVector("_P3", {3, 3, 3, 3}); // a float turned vector moves behind the others
    block.SetFloat("_P15", 150.0f);

    MeshDrawer renderer(Primitives::Cube());
    renderer.WriteOverrides(block);
    ShaderOverrides copy;
    renderer.ReadOverrides(copy);
    for (int i = 0; i < 20; ++i) {
        const std::string name = "_P" + std::to_string(i);
        if (i == 3)
            EXPECT_EQ(copy.GetVector(name), glm::vec4(3.0f)) << name;
        else
            EXPECT_FLOAT_EQ(copy.GetFloat(name), i == 15 ? 150.0f : float(i)) << name;
    }
    EXPECT_EQ(copy.Properties().FloatCount(), 19u);
    EXPECT_EQ(copy.Properties().VectorCount(), 1u);
    // A name made once and a name made from the same text are the same name.
    const PropertyName kept{"_P7"};
    EXPECT_EQ(kept, PropertyName(std::string("_P") + "7"));
    EXPECT_EQ(kept.Text(), "_P7");
    EXPECT_FLOAT_EQ(copy.GetFloat(kept), 7.0f);
}

TEST(Material, CopyIsIndependentOfTheOriginal) {
    Material original("Pick", "Toon", {1, 0, 0, 1});
    original.SetFloat("_Highlight", 0.1f);
    original.SetTextureName("pick.png");

    auto copy = original.Copy();
    EXPECT_EQ(copy->ShaderName(), "Toon");
    EXPECT_EQ(copy->TextureName(), "pick.png");
    EXPECT_FLOAT_EQ(copy->GetFloat("_Highlight"), 0.1f);

    copy->SetFloat("_Highlight", 4.0f);
    copy->SetBaseColor({0, 1, 0, 1});
    original.SetVector("_Tint", {1, 1, 1, 1});
    EXPECT_FLOAT_EQ(original.GetFloat("_Highlight"), 0.1f);
    EXPECT_EQ(original.BaseColor(), glm::vec4(1, 0, 0, 1));
    EXPECT_FALSE(copy->HasProperty("_Tint"));
}

TEST_F(MaterialTest, RendererInstanceIsMadeOnceAndLeavesSharersAlone) {
    auto shared = std::make_shared<Material>("Grayscale");
    shared->SetFloat("_EffectAmount", 0.0f);
    SceneObject& first = CreateObject("First");
    auto& a = first.Attach<MeshDrawer>(Primitives::Cube(), shared);
    SceneObject& second = CreateObject("Second");
    auto& b = second.Attach<MeshDrawer>(Primitives::Cube(), shared);

    auto instance = a.MaterialInstance();
    EXPECT_EQ(a.MaterialInstance(), instance);
    EXPECT_NE(instance, shared);
    instance->SetFloat("_EffectAmount", 1.0f);
    EXPECT_FLOAT_EQ(shared->GetFloat("_EffectAmount"), 0.0f);
    EXPECT_EQ(b.CommonMaterial(), shared);

    // A clone starts out sharing the original's instance and makes its own when asked.
    auto& cloned = Clone(a);
    EXPECT_EQ(cloned.CommonMaterial(), instance);
    EXPECT_NE(cloned.MaterialInstance(), instance);

    // Handing a renderer a material makes that the shared one, no longer its instance.
    b.SetCommonMaterial(instance);
    EXPECT_FALSE(b.HasMaterialInstance());
    EXPECT_EQ(b.CommonMaterial(), instance);
}

TEST(Renderer, PropertyBlockOverridesTheMaterialForOneRendererOnly) {
    auto material = std::make_shared<Material>("Block");
    material->SetFloat("_ImpactRadius", 1.0f);
    MeshDrawer hit(Primitives::Cube(), material), other(Primitives::Cube(), material);
    ShaderOverrides block;
    block.SetFloat("_ImpactRadius", 0.5f);
    hit.WriteOverrides(block);
    EXPECT_FLOAT_EQ(hit.EffectiveFloat("_ImpactRadius"), 0.5f);
    EXPECT_FLOAT_EQ(other.EffectiveFloat("_ImpactRadius"), 1.0f);
    EXPECT_FLOAT_EQ(material->GetFloat("_ImpactRadius"), 1.0f);
}
