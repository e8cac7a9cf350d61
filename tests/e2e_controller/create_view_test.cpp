// Quillon's createView: only the name "editor" reaches the framework, and the headless class
// answers no view.
#include "pluginterfaces/gui/iplugview.h"
#include "quillon.h"

namespace quillon {
namespace {

TEST_F(Quillon, OnlyEditorIsAViewNameAndTheHeadlessClassHasNoView) {
  for (const char* name : {"Editor", "", "editor!", "view"}) {
    EXPECT_EQ(controller->createView(name), nullptr) << name;
  }
  EXPECT_EQ(controller->createView(nullptr), nullptr);
  const int32_t before = kestle::hosting::refCount(controller.get());
  // Whatever the editor class answers, its view gives the controller back when it goes.
  if (IPlugView* view = controller->createView("editor")) {
    ViewRect size;
    EXPECT_EQ(view->getSize(&size), kResultOk);
    EXPECT_GT(size.right, 0);
    view->release();
  }
  EXPECT_EQ(kestle::hosting::refCount(controller.get()), before);

  void* obj = nullptr;
  ASSERT_EQ(module->factory()->createInstance(
                kestle::testing::cidArgument(kestle::testing::kQuillonHeadlessClassID),
                IComponent::iid, &obj),
            kResultOk);
  auto headless = Ref<IComponent>::adopt(static_cast<IComponent*>(obj));
  ASSERT_EQ(headless->initialize(nullptr), kResultOk);
  Ref<IEditController> headlessController =
      kestle::hosting::queryInterface<IEditController>(headless.get());
  ASSERT_TRUE(headlessController);
  EXPECT_EQ(headlessController->createView("editor"), nullptr);
  headlessController.reset();
  headless->terminate();
}

}  // namespace
}  // namespace quillon
