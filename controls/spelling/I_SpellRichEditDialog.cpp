/*
 * Holds one shared dialog factory and one current language, built on first use and emptied
 * together by LibererSpellRichEditDialog.
 */
#include "controls/spelling/I_SpellRichEditDialog.h"

RefPtr<IInstanciateurSpellRichEditDialog>& SpellDialogFactory() {
  static RefPtr<IInstanciateurSpellRichEditDialog> fabrique;
  return fabrique;
}

String& CurrentSpellLanguage() {
  static String langue;
  return langue;
}

void LibererSpellRichEditDialog() {
  SpellDialogFactory() = nullptr;
  CurrentSpellLanguage().clear();
}
