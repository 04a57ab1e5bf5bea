# The configure-time rules of the build helper, one small tree per case: the areas listed in
# the root (ALWAYS, GUI), its top-level folders (LAYERS, PROGRAMS; by default every folder on
# the one before it), each folder's CMakeLists.txt line (AREA dir line), source files (FILE path
# text), whether the GUI is built, whether the real Qt or stand-in Qt targets are linked, and
# what configuring must say (OK, or a pattern of the error). Read by CMakeLists.txt (one test
# per case) and by link_rules_test.cmake (which runs one).

talvora_rule_case(sound_tree OK GUI_ON
  ALWAYS base model engine_lib
  GUI widgets widgets/nested
  AREA base "talvora_area(base NO_QT)"
  AREA model "talvora_area(model MODEL PUBLIC_LIBS base Qt6::Gui)"
  AREA engine_lib "talvora_area(engine_lib ENGINE)"
  AREA widgets "talvora_area(widgets PUBLIC_LIBS model Qt6::Widgets)"
  AREA widgets/nested "talvora_area(nested PUBLIC_LIBS widgets)")

talvora_rule_case(gui_off_leaves_gui_areas_out OK
  ALWAYS model
  GUI widgets
  AREA model "talvora_area(model MODEL PUBLIC_LIBS Qt6::Core)"
  AREA widgets "talvora_area(widgets PUBLIC_LIBS Qt6::Widgets)\nmessage(FATAL_ERROR added)"
  AREA widgets/inner "message(FATAL_ERROR added)")

talvora_rule_case(model_links_widgets "'model' links Qt6::Widgets .*model -> Qt6::Widgets.*never"
  ALWAYS model
  AREA model "talvora_area(model MODEL LIBS Qt6::Widgets)")

talvora_rule_case(model_links_gl_widgets_through_a_library
  "'model' links Qt6::OpenGLWidgets .*model -> helper -> Qt6::OpenGLWidgets"
  ALWAYS helper model
  AREA helper "talvora_area(helper PUBLIC_LIBS Qt6::OpenGLWidgets)"
  AREA model "talvora_area(model MODEL PUBLIC_LIBS helper)")

talvora_rule_case(model_links_widgets_of_the_real_qt "'model' links Qt6::Widgets .*PrintSupport"
  REAL_QT
  ALWAYS model
  AREA model "talvora_area(model MODEL PUBLIC_LIBS Qt6::Gui LIBS Qt6::PrintSupport)")

talvora_rule_case(qt_free_library_links_qt "'base' links Qt6::Core.*link no Qt"
  ALWAYS base
  AREA base "talvora_area(base NO_QT PUBLIC_LIBS Qt6::Core)")

talvora_rule_case(engine_links_talvora_library "'engine_lib' links model .*nothing of Talvora"
  ALWAYS model engine_lib
  AREA model "talvora_area(model MODEL)"
  AREA engine_lib "talvora_area(engine_lib ENGINE PUBLIC_LIBS model)")

talvora_rule_case(listed_area_missing "'modle' is listed .*does not exist"
  ALWAYS model modle
  AREA model "talvora_area(model MODEL)")

talvora_rule_case(gui_area_missing_without_gui "'widgts' is listed .*does not exist"
  ALWAYS model
  GUI widgts
  AREA model "talvora_area(model MODEL)")

talvora_rule_case(area_not_listed "not areas of .*: extra"
  ALWAYS model
  AREA model "talvora_area(model MODEL)"
  AREA extra "talvora_area(extra)")

talvora_rule_case(app_links_what_is_below_it OK GUI_ON
  ALWAYS model workflow
  GUI widgets app app/harness
  AREA model "talvora_area(model MODEL PUBLIC_LIBS Qt6::Gui)"
  AREA workflow "talvora_area(workflow MODEL PUBLIC_LIBS model)"
  AREA widgets "talvora_area(widgets PUBLIC_LIBS workflow Qt6::Widgets)"
  AREA app "talvora_area(app_shell PUBLIC_LIBS widgets)"
  AREA app/harness "talvora_area(harness PUBLIC_LIBS app_shell)")

talvora_rule_case(below_app_links_app
  "'widgets' links app_shell .*widgets -> app_shell.*nothing outside app/ links a target of app/"
  GUI_ON
  GUI app widgets
  AREA app "talvora_area(app_shell PUBLIC_LIBS Qt6::Core)"
  AREA widgets "talvora_area(widgets PUBLIC_LIBS app_shell Qt6::Widgets)")

talvora_rule_case(below_app_links_app_through_a_library
  "'model' links app_startup .*model -> helper -> app_startup.*move what it needs below app/"
  ALWAYS app/startup helper model
  AREA app/startup "talvora_area(app_startup MODEL PUBLIC_LIBS Qt6::Core)"
  AREA helper "talvora_area(helper MODEL PUBLIC_LIBS app_startup)"
  AREA model "talvora_area(model MODEL PUBLIC_LIBS helper)")

talvora_rule_case(workflow_links_widgets "'workflow' links Qt6::Widgets .*workflow/ holds the headless"
  ALWAYS workflow
  AREA workflow "talvora_area(workflow PUBLIC_LIBS Qt6::Widgets)")

talvora_rule_case(workflow_links_widgets_through_a_library
  "'batch' links Qt6::Widgets .*batch -> helper -> Qt6::Widgets.*keep the widgets in ui/"
  ALWAYS helper workflow/batch
  AREA helper "talvora_area(helper PUBLIC_LIBS Qt6::Widgets)"
  AREA workflow/batch "talvora_area(batch PUBLIC_LIBS helper)")

# The layers of the includes: a model, the models of ui/ and of an area with a window, the
# widgets of ui/, the area's window/ folder and a program above them. FILE path text writes a
# source file; a later FILE of the same path takes the place of the earlier one.
set(layered_tree
  GUI_ON
  ALWAYS base cloud ui/model
  GUI ui/look cloud/window app
  LAYERS base cloud ui
  PROGRAMS app
  AREA base "talvora_area(base NO_QT)"
  AREA cloud "talvora_area(cloud MODEL PUBLIC_LIBS base)"
  AREA ui/model "talvora_area(ui_model MODEL PUBLIC_LIBS cloud)"
  AREA ui/look "talvora_area(ui_look PUBLIC_LIBS ui_model Qt6::Widgets)"
  AREA cloud/window "talvora_area(cloud_window PUBLIC_LIBS cloud ui_look)"
  AREA app "talvora_area(app_top PUBLIC_LIBS cloud_window)"
  FILE base/base.h "#include <vector>"
  FILE cloud/client.h "#include \"base/base.h\""
  FILE cloud/testing/stand_in.h "#include \"cloud/client.h\""
  FILE ui/model/rules.h "#include \"cloud/client.h\"\\n#include \"base/missing.h\""
  FILE ui/look/look.h
       "#include <QWidget>\\n#include \"ui/model/rules.h\"\\n#include \"cloud/client.h\""
  FILE ui/look/look_bench.cpp "#include \"cloud/window/dialog.h\""
  FILE cloud/window/dialog.h "#include \"ui/look/look.h\"\\n#include \"cloud/client.h\""
  FILE app/main_window.h "#include \"cloud/window/dialog.h\"\\n#include \"ui/look/look.h\"")

talvora_rule_case(layers_sound OK ${layered_tree})

talvora_rule_case(model_includes_a_later_model
  "base/base.h includes cloud/client.h: cloud/ stands above base/ in the order of LAYERS"
  ${layered_tree}
  FILE base/base.h "#include \"cloud/client.h\"")

talvora_rule_case(test_support_of_a_model_includes_widgets
  "cloud/testing/stand_in.h includes ui/look/look.h: the models \\(cloud\\) stand below the widgets"
  ${layered_tree}
  FILE cloud/testing/stand_in.h "#include \"ui/look/look.h\"")

talvora_rule_case(widgets_include_a_window
  "look.h includes cloud/window/dialog.h: the widgets \\(ui/look\\) stand below the window/ folders"
  ${layered_tree}
  FILE ui/look/look.h "#include \"cloud/window/dialog.h\"")

talvora_rule_case(model_includes_its_own_window
  "client.h includes cloud/window/dialog.h: the models \\(cloud\\) stand below the window/ folders"
  ${layered_tree}
  FILE cloud/client.h "#include \"cloud/window/dialog.h\"")

talvora_rule_case(window_includes_a_program
  "cloud/window/dialog.h includes app/main_window.h: app/ holds programs, above every layer"
  ${layered_tree}
  FILE cloud/window/dialog.h "#include \"app/main_window.h\"")

talvora_rule_case(area_outside_the_layers
  "'extra' lies in extra/, which neither LAYERS nor PROGRAMS"
  ALWAYS model extra
  LAYERS model
  AREA model "talvora_area(model MODEL)"
  AREA extra "talvora_area(extra)")
