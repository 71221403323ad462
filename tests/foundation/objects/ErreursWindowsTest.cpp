/*
 * Checks how a Windows error code, its system text and an optional extra text fill the places %0,
 * %1 and %2 of a format, and how the last error is read.
 */
#include <gtest/gtest.h>

#include "foundation/objects/ErreursWindows.h"
#include "tests/support/TestSupport.h"

NV_RESOURCESTRING(STestCreateEvent,
                  u"Échec de la création d'un événement de synchronisation (CreateEvent, 0x%0:.8x) : %1:s");

TEST(ErreursWindows, TextsFromCodeMessageAndExtra) {
  EXPECT_EQ(FormaterErreurWindows(u"Erreur interne (%2:s, 0x%0:.8x) : %1:s", ERROR_ACCESS_DENIED, u"CreateFile"),
            u"Erreur interne (CreateFile, 0x00000005) : Accès refusé");
  EXPECT_EQ(FormaterErreurWindows(u"0x%0:.8x", ERROR_ACCESS_DENIED, u"ignored"), u"0x00000005");
  // A code without a system text leaves %1 empty; the rest is still formatted.
  EXPECT_EQ(FormaterErreurWindows(u"(0x%0:.8x) : %1:s", 0x12345678), u"(0x12345678) : ");
  EXPECT_EQ(FormaterErreurWindowsRes(STestCreateEvent, ERROR_INVALID_HANDLE),
            u"Échec de la création d'un événement de synchronisation (CreateEvent, 0x00000006) : Descripteur non valide");
}

TEST(ErreursWindows, LastErrorVariantsAndSuccessfulCalls) {
  SetLastError(ERROR_FILE_NOT_FOUND);
  // Success answers 0 whatever the last error holds, and leaves it untouched for the next lines.
  EXPECT_EQ(ErreurWindowsSiEchec(true), 0u);
  EXPECT_EQ(ErreurWindowsSiEchec(false), ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(DerniereErreurWindows(), ERROR_FILE_NOT_FOUND);
  // Nothing before this may change the thread's last error, since the exception takes its code 2
  // from there.
  Exception e = CreerExceptionDerniereErreurWindowsTexte(u"%2:s (0x%0:.8x) : %1:s", u"Ouvrir");
  EXPECT_EQ(e.Message(), u"Ouvrir (0x00000002) : Le fichier spécifié est introuvable");
  EXPECT_EQ(e.ClassName(), u"Exception");
  EXPECT_EQ(CreerExceptionDerniereErreurWindows(STestCreateEvent).Message(),
            u"Échec de la création d'un événement de synchronisation (CreateEvent, 0x00000002) : Le fichier spécifié est introuvable");
}
