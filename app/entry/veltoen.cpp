/*
 * Starts the program as its English edition and exits with RunVelto's result.
 */
#include "app/VeltoMain.h"

int main(int argc, char** argv) { return RunVelto(argc, argv, Edition::English); }
