/*
 * Reads the header of a user-base file and rejects one written by a product the base does not
 * accept, and declares the single formatter class used for such files.
 */
#include "userbase/persistence/NetFormattersBaseUtilisateurs.h"

#include "database/basefiles/NetBase.h"
#include "userbase/persistence/NetBaseUTI.h"

RefPtr<IResultat> TNetFormatterBaseUtilisateurs::LireEnteteAvecSquelette(uint8_t AMode,
                                                                         TConstructeurSquelette* AConstructeur,
                                                                         bool AEnteteSeule) {
  RefPtr<IResultat> resultat = TNetDatabaseFormatter::LireEnteteAvecSquelette(AMode, AConstructeur, AEnteteSeule);
  // The check follows the inherited read because the writer's product comes from the header. A
  // header-only read skips it, so the header of another product's file can still be examined.
  if (auto* base = dynamic_cast<TNetBaseUTI*>(Base());
      !AEnteteSeule && base && !base->ProduitCompatible(ProduitEcrivain()))
    Echouer(LoadResString(SMauvaisProduitFichierProfils));
  return resultat;
}

void TListeNetFormatterClassBaseUtilisateurs::Initialiser() {
  FClasseCourante = ClasseNetFormatter<TNetFormatterBaseUtilisateurs>();
  FClassesConnues = {FClasseCourante};
}
