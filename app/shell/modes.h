// The window's modes, by the numbers MainWindow::setMode, the mode buttons and the actions
// Alt+1 to Alt+4 use. Gradação is the grading section of the pattern-making page: setting it
// shows that page, and the current mode then reads Modelagem.
#pragma once

struct Mode
{
    enum : int {
        Modelagem = 0,
        Gradacao = 1,
        Encaixe = 2,
        FichaTecnica = 3,
    };
    // The number of modes; a mode is a number from 0 below it.
    static constexpr int Count = 4;
};
