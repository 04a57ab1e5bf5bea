// The self tests of the window, each started once by its row of the launch table. They drive
// the window as a user would, print their report lines on standard output and end the run
// themselves (testSplitFabrics leaves that to its row): with a failure count the exit code is
// 1 when a check failed, else 0; report-only tests end with 0 and leave the judgement to the
// reader of their lines.
//
// They work on the marker or the pages that are on screen when they start (normally loaded
// from the command line). Output folders are created by the tests that write into them. Tests
// that nest run in two halves: the second is the completion of MainWindow::startNest, so it
// never runs when no run starts.
//
// GUI thread only.
#pragma once

#include <QString>

class MainWindow;

namespace harness {

// --- marker and nesting ("MOTOR:", "FLUXO:", "MANUAL:", "ARQUIVO:", "TROCA:", "PLTINFO:",
// "SEPARADO"/"REABERTO", "LISTRA:", "NOME:") ------------------------------------------------
void testEngine(MainWindow& window);
void testExportName(MainWindow& window);
void testFlow(MainWindow& window);
void testManual(MainWindow& window);
void testFileRoundTrip(MainWindow& window, const QString& folder);
void testNestSwitch(MainWindow& window);
void testPltInfo(MainWindow& window, const QString& folder);
// Saves into `folder` (created), reopens from there.
void testSplitFabrics(MainWindow& window, const QString& folder);
void testStripes(MainWindow& window, const QString& shotPath);

// --- batch queue and delete/restore ("FILA", "LARGURAS:", "APAGAR:") ------------------------
void testBatchQueue(MainWindow& window, const QString& folder);
void testDeleteRestore(MainWindow& window);

// --- screens and shortcuts ("TELAS:", "ATALHOS:") -----------------------------------------
void testScreens(MainWindow& window, const QString& folder);
void testShortcuts(MainWindow& window);

// --- crash recovery and the support bundle ("RECUPERA:") -----------------------------------
void testRecovery(MainWindow& window, const QString& folder);

// --- the pattern page ("MODELAGEM:") -------------------------------------------------------
// Works the page's drafting canvas and files; writes its pictures and files into `folder`.
// With ZQ_TEST_PLT naming a plotter file of trousers (TRASEIRO, DIANTEIRO, several sizes) it
// also imports that pattern and works its back's opposite side, a box selection and draft tabs.
void testDrafting(MainWindow& window, const QString& folder);

// --- the T-shirt ("CAMISETA:", "CAMISETA GRAD:") ------------------------------------------
// Drafts a basic T-shirt on an empty pattern page (back, front, sleeve, rib collar), makes and
// finishes its pieces and writes the pictures of each step into `folder` (created). With
// `graded` it goes on into testCamisetaGrad with its failure count, else it ends the run.
void testCamiseta(MainWindow& window, const QString& folder, bool graded);
// Grades that draft in P M G GG, saves and reads it back, sends 12 garments to a new marker,
// splits it by fabric and nests the knit and the rib; ends the run with the summed count.
void testCamisetaGrad(MainWindow& window, const QString& folder, int failures);

// --- the cloud ("ONEDRIVE:") ----------------------------------------------------------------
// The OneDrive flows against the test service at `serviceBase`; ZQ_TEST_ONEDRIVE_MODELAGEM
// names the pattern saved into the cloud (default /tmp/mdlm/importado.zqmod),
// ZQ_TEST_ONEDRIVE_TELAS a folder for pictures of the cloud controls.
void testCloud(MainWindow& window, const QString& serviceBase);

// --- the technical sheet ("FICHA:") --------------------------------------------------------
// Opens `patternFile`, fills the model data and writes the sheet's PDF, pictures and file into
// `folder`; ZQ_TEST_FICHA_IMG gives a front drawing, ZQ_TEST_FICHA_OUTRA another pattern over
// which the saved sheet is read back. One measurement line, exit code 0.
void testTechSheet(MainWindow& window, const QString& patternFile, const QString& folder);

// --- the updater ("ATUALIZACAO:") ---------------------------------------------------------
// Checks, the update dialog and a download against the test update server that the
// ZQ_TEST_ATUALIZACAO_* variables name (self_tests_update.cpp); pictures into `folder`
// (created).
void testUpdater(MainWindow& window, const QString& folder);

// --- the manual's pictures and digitizing ("SHOTS:", "DIGI") -------------------------------
// Pictures 01 to 08 of the pattern, marker and sheet pages into `folder` (created), then
// testManualScreens; 09 to 14 and the report PDF, "SHOTS: ok" and the end with 0.
void testManualShots(MainWindow& window, const QString& folder);
void testManualScreens(MainWindow& window, const QString& folder);
// The help commands in every mode, the digitize and camera dialogs on the sample photos, a
// watched folder, the engine and the magic wand on the board photos of ZQ_TEST_FOTOS_REAIS;
// pictures into `folder` (created), one "DIGI" line per step with its verdict, then
// "DIGI: ok" and 0, or "DIGI: N falha(s)" and 1.
void testManualDigitize(MainWindow& window, const QString& folder);

} // namespace harness
