// The seam-link editor as the drafting canvas calls it: a modal dialog over `parent` that shows
// a link and lets the user confirm or change it. A new link gets the title "Vincular costura" and
// the button "Vincular", an existing one "Vínculo de costura" and "Salvar". On confirmation the
// dialog's values go back into `link` (the name trimmed, an empty name replaced by the link's
// description) and the result is true; on cancel `link` is left as it was. The draft is not
// changed. GUI thread.
#pragma once

#include <QWidget>

#include "pattern/draft.h"

namespace seamlinks {

bool editLink(QWidget* parent, const pattern::Draft& draft, pattern::SeamLink& link, bool isNew);

} // namespace seamlinks
