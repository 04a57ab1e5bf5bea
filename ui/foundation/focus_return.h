// Enter in an entry field of a page's panel hands the keyboard focus back to the page's canvas
// once the field has taken its text, as the page's buttons do after their command: the next key
// is then one of the page's shortcuts (Shift+H, N, the arrows) and not a letter in the field.
// GUI thread only.
#pragma once

class QWidget;

namespace focus_return {

// After every Enter or Return that `field` receives, `target` takes the keyboard focus (unless it
// is gone, hidden or disabled by then). The watch lives as long as the field.
void onEnter(QWidget* field, QWidget* target);

// onEnter for every line edit and spin box inside `panel` at the time of the call (a spin box's
// own line edit is watched through its box).
void onEnterInFields(QWidget* panel, QWidget* target);

} // namespace focus_return
