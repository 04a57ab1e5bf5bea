// The look of a value label of the marker page's side panel, switched by its "role".
#pragma once

class QLabel;

// Sets the label's "role" and polishes it again, so that the style sheet follows.
void setLabelRole(QLabel* label, const char* role);
