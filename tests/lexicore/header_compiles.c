/* The engine header must stay plain C. */
#include "lexicore.h"

int lexicore_header_is_c(void) {
    LcMatrix *matrix = 0;
    char *text = 0;
    delMat(matrix);
    ocFree(&text);
    return text == 0;
}
