/*
 * Invokes the loading macro for libqpdf with the function list Qpdf.h defines.
 */
#include "platform/forms/printing/Qpdf.h"

NV_BIBLIOTHEQUE_DIFFEREE_CHARGEMENT(qpdf, "libqpdf.so.29", NV_FONCTIONS_QPDF, )
