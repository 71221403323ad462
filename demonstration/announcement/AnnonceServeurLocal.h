// How the demonstration server makes itself known to the consoles of its
// machine, as the product's local servers do: it writes its entry (its
// pipe, labels, identifier, executable, version, platform, country, GUID)
// into the file of local servers that the console reads,
// "ListeServeursAdministrables.xml" in the console's versioned folder, under
// the machine-wide named lock the console takes; then it calls
// IServiceSignalerServeurAdministrable.SignalerDemarrageServeur on the
// announcement pipe "<prefix>\Declaration" of the console that hosts it, so
// that a console already running reads the file again at once. With no
// console running, the entry alone is found when one starts.
//
// The folder, the lock and the prefix are computed from the console's
// identity (the same product, kind, version and country), exactly as the
// console computes them. The entry is keyed by its identifier: a server that
// starts again replaces its own entry; other entries are left as they are.
#pragma once

#include <memory>

#include "administration/discovery/PersistanceInfosServeursAdministres.h"
#include "application/information/I_DossierSpecial.h"
#include "application/information/I_InformationApplication.h"
#include "foundation/system/I_Attente.h"

NV_RESOURCESTRING(SAnnonceServeurLocalImpossible,
                  u"Le serveur n'a pas pu s'inscrire dans le fichier des serveurs locaux \"%s\" : %s");

// A pipe's full name ("\\.\pipe\" and the name) from the name a server is given.
String NomCompletTube(StringView ANomTube);

class TAnnonceServeurLocal {
 public:
  // `AConsole`: the identity of the console that must find the server;
  // `AIDComposant`: the component whose folder holds the file.
  TAnnonceServeurLocal(RefPtr<IInformationApplication> AConsole, RefPtr<IDossierSpecial> ADossiers,
                       StringView AIDComposant);
  ~TAnnonceServeurLocal();
  TAnnonceServeurLocal(const TAnnonceServeurLocal&) = delete;
  TAnnonceServeurLocal& operator=(const TAnnonceServeurLocal&) = delete;

  // Writes the entry (replacing the one of the same identifier); raises
  // the message above on failure.
  void Inscrire(const TypeInfosServeurAdministre& AServeur);
  // Removes the entry of that identifier: true when there was one.
  bool Retirer(StringView AIdentifiant);
  // Tells the console hosting the announcement pipes (if any) that a server
  // started; false, with the reason, when none could be told. Waits at most
  // `ADelaiMs` on `AAttente` for the host, less when the connection fails or
  // the host closes it (AnnoncerDemarrageServeur).
  bool Signaler(const RefPtr<IAttente>& AAttente, int64_t ADelaiMs, String& ARaison);

  const String& NomFichier() const { return FNomFichier; }
  const String& NomTubeDeclarationConsole() const { return FNomTubeDeclaration; }

 private:
  RefPtr<IInformationApplication> FConsole;
  String FNomFichier;
  String FNomTubeDeclaration;
  HANDLE FMutex = 0;
};
