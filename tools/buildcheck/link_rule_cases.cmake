# The configure-time rules of the build helper, one small tree per case: the areas listed in
# the root (ALWAYS, GUI), each folder's CMakeLists.txt line (AREA dir line), whether the GUI is
# built, whether the real Qt or stand-in Qt targets are linked, and what configuring must say
# (OK, or a pattern of the error). Read by CMakeLists.txt (one test per case) and by
# link_rules_test.cmake (which runs one).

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
