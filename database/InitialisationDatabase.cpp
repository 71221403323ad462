/*
 * Declares to the shared registry the classes and interfaces that database streams and remote
 * calls refer to, so that a reader meeting one of those names can find what to create. One
 * function makes the declarations in sequence: exceptions and errors, alias interfaces, commands,
 * results and article serialisers, then the remote and callback interfaces.
 */
#include "database/InitialisationDatabase.h"

#include "database/basefiles/RapportVerificationFinLecture.h"
#include "database/commands/CommandesArticles.h"
#include "database/commands/CommandesModifications.h"
#include "database/commands/I_AbonneExecutionCommandesSurClient.h"
#include "database/persistence/ExceptionsBase.h"
#include "database/journalling/I_CallbackFinFabricationFlux.h"
#include "database/journalling/I_NotifieurCSCommandesModifications.h"
#include "database/persistence/NetXi.h"
#include "database/persistence/ResultatsOperationsBase.h"
#include "database/persistence/SerialisateursArticles.h"
#include "communication/interlocutors/SerialisateurParametreCallback.h"
#include "serialisation/calls/ConcentrateurDInterface.h"

void RecenserDatabase() {
  RecenserExceptionsBase();
  DeclarerClasseSerialisable<TErreurAbandonLectureArticle>();
  DeclarerClasseSerialisable<TRapportVerificationListeNumeros>();
  // An interface has no instance to create, so these two are entered by their identifier with the
  // name spelled out, where the classes around them are declared through their type.
  TSingletonMetaInfo::GetMetaInfo(IAvecAliasCommande::IID, u"IAvecAliasCommande");
  TSingletonMetaInfo::GetMetaInfo(IAliasCommande::IID, u"IAliasCommande");
  // Their aliases are linked with them: a stream can be read before any command was written.
  DeclarerClasseSerialisable<TCommandeModificationParametreBase>();
  DeclarerClasseSerialisable<TCommandeNotification>();
  DeclarerClasseSerialisable<TCommandeModificationArticleElementaire>();
  DeclarerClasseSerialisable<TCommandeSuppressionArticles>();
  RecenserResultatsOperationsBase();
  RecenserSerialisateursArticles();
  RecenserInterfaceDistante<IAbonneExecutionCommandesSurClient>();
  RecenserInterfaceDistante<INotifieurCSCommandesModifications>();
  // A callback: the caller's object stays on its side, the server calls it back.
  RecenserInterfaceCallback<ICallbackFinFabricationFlux>();
}
