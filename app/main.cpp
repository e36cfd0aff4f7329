/*
 * Supplies the program's entry point, which creates the mainApp object and runs it.
 */
#include "app/mainApp.h"

wxIMPLEMENT_APP(mainApp);
