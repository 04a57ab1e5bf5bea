// The small dialog "Informações do risco no PLT": which report lines the information block of
// a plot file carries (the pltInfo/ flags), with the client, description, fabric and
// observation texts it shares with the print dialog (print/ keys). GUI thread only.
#pragma once

class QWidget;

// Runs the dialog modally over parent. OK writes the flags and the four texts (trimmed) and
// gives true; Cancel writes nothing and gives false.
bool editPltInfoOptions(QWidget* parent);
