// The user's own documents folder, where a file the user saves is first
// proposed: read from the desktop's "user-dirs.dirs" as xdg-user-dirs writes
// it, never a folder under the settings root.
#include <gtest/gtest.h>

#include <string>

#include "platform/system/SettingsRoot.h"

TEST(DossierDocumentsUtilisateur, LuDansUserDirs) {
  struct Cas {
    const char* texte;
    const char* attendu;
  };
  const Cas cas[] = {
      {"XDG_DOCUMENTS_DIR=\"$HOME/Documents\"\n", "/home/ana/Documents"},
      {"# écrit par xdg-user-dirs-update\nXDG_DESKTOP_DIR=\"$HOME/Bureau\"\nXDG_DOCUMENTS_DIR=\"$HOME/Mes documents\"\n",
       "/home/ana/Mes documents"},
      {"  XDG_DOCUMENTS_DIR=\"/srv/partage/docs/\"\r\n", "/srv/partage/docs"},
      // The last line wins, as the shell that sources the file reads it.
      {"XDG_DOCUMENTS_DIR=\"$HOME/a\"\nXDG_DOCUMENTS_DIR=\"$HOME/b\"\n", "/home/ana/b"},
      // The home folder itself switches the folder off.
      {"XDG_DOCUMENTS_DIR=\"$HOME/\"\n", ""},
      {"XDG_DOCUMENTS_DIR=\"$HOME\"\n", ""},
      // Not what xdg-user-dirs writes: relative, unquoted, escaped, another variable.
      {"XDG_DOCUMENTS_DIR=\"Documents\"\n", ""},
      {"XDG_DOCUMENTS_DIR=$HOME/Documents\n", ""},
      {"XDG_DOCUMENTS_DIR=\"$HOME/a\\\"b\"\n", ""},
      {"XDG_DOCUMENTS_DIR=\"$HOMEX/Documents\"\n", ""},
      {"XDG_DOWNLOAD_DIR=\"$HOME/Téléchargements\"\n", ""},
      {"", ""},
  };
  for (const Cas& c : cas) {
    SCOPED_TRACE(c.texte);
    EXPECT_EQ(DocumentsFolderFromUserDirs(c.texte, "/home/ana").string(), c.attendu);
  }
}
