// The client of the maker's support web service, which receives support
// requests as JSON over HTTPS. Attachments go first, file by file, in chunks
// of 256 KiB ("PUT" to "Upload"); each completed upload answers an
// identifier; the mail is then posted ("POST" to "Mail") with the identifiers
// of its attachments. The service scans uploads and may refuse one.
//
// Every attachment that does not end with an identifier (refused, infected,
// empty, or answered without one) is listed as not sent in the result: the
// user must never read that the whole request went when a file stayed behind.
#pragma once

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "foundation/texts/Flux.h"
#include "platform/core/Interface.h"
#include "platform/core/ResString.h"
#include "platform/core/Strings.h"
#include "serialisation/objects/Resultat.h"

struct IAttente;
struct IProgression;
struct ISessionsClientsHttp;
class TClientHttp;
class TJSONValue;

NV_RESOURCESTRING(GestionContactAssistance_RS_EnvoiEnCours, u"Envoi de votre demande en cours");
NV_RESOURCESTRING(GestionContactAssistance_RS_CourrierSeulEnvoye, u"Votre demande a été envoyée avec succès.");
NV_RESOURCESTRING(GestionContactAssistance_RS_CourrierSeulRejete, u"Votre demande n'a pas pu être envoyée.");
NV_RESOURCESTRING(GestionContactAssistance_RS_PieceJointeEnErreur, u"La pièce jointe suivante n'a pas été envoyée :");
NV_RESOURCESTRING(GestionContactAssistance_RS_PiecesJointesEnErreur,
                  u"Les pièces jointes suivantes n'ont pas été envoyées :");
NV_RESOURCESTRING(GestionContactAssistance_RS_ConnexionBddAssistanceImpossible,
                  u"Impossible de se connecter à la base de données assistance");
NV_RESOURCESTRING(GestionContactAssistance_RS_EnvoiMailImpossible_S, u"Impossible d'envoyer le courrier à l'adresse %0:s");
// The reasons of the attachments that got no identifier although the service
// did not refuse them.
NV_RESOURCESTRING(GestionContactAssistance_RS_PieceJointeVide, u"le fichier est vide");
NV_RESOURCESTRING(GestionContactAssistance_RS_PieceJointeSansIdentifiant,
                  u"le service n'a pas confirmé sa réception");

// The size of the chunks of an upload.
inline constexpr int64_t kTailleFragmentAssistance = 262144;

// One attachment: a file read on first use, or a stream handed over.
class TPieceJointeAssistance {
 public:
  static std::unique_ptr<TPieceJointeAssistance> CreerPieceJointeAvecChemin(StringView AChemin);
  static std::unique_ptr<TPieceJointeAssistance> CreerPieceJointeAvecFlux(StringView ANom,
                                                                          std::unique_ptr<TStream> AFlux);
  TPieceJointeAssistance(const TPieceJointeAssistance&) = delete;
  TPieceJointeAssistance& operator=(const TPieceJointeAssistance&) = delete;
  ~TPieceJointeAssistance();

  const String& NomFichier() const { return FNomFichier; }
  void SetNomFichier(StringView AValeur) { FNomFichier = String(AValeur); }
  const String& Identifiant() const { return FIdentifiant; }
  void SetIdentifiant(StringView AValeur) { FIdentifiant = String(AValeur); }
  const String& CheminFichier() const { return FCheminFichier; }
  // Opens the file (others may read it, not write) when no stream is held;
  // always at position 0. Raises when the file cannot be opened.
  TStream& FluxFichier();
  // The stream's size when one is held, else the file's (0 when absent).
  int64_t Taille();
  // {"Nom": ..., "Identifiant": ...}
  std::unique_ptr<TJSONValue> JSONValue() const;
  // Frees the stream (closes the file).
  void LibererFlux();

 private:
  TPieceJointeAssistance() = default;

  String FNomFichier;
  String FIdentifiant;
  String FCheminFichier;
  std::unique_ptr<TStream> FFluxFichier;
};

// What the service receives: the mail's texts and its attachments, in the
// order they were added, one per name.
class TMailAssistance {
 public:
  using TypeListePJ = std::vector<std::pair<String, std::unique_ptr<TPieceJointeAssistance>>>;

  TMailAssistance() = default;
  TMailAssistance(const TMailAssistance&) = delete;
  TMailAssistance& operator=(const TMailAssistance&) = delete;

  String Sujet, Produit, ClientId, Expediteur, Destinataire, Description;

  int64_t TailleTotale() const { return FTailleTotale; }
  const TypeListePJ& ListePJ() const { return FListePJ; }
  // A name already in the list keeps its first attachment; the new one is
  // discarded and the total left as it was.
  void AjouterFichier(StringView AChemin);
  // A copy of the whole content of AStream (from its start); the caller keeps its stream.
  void AjouterFlux(StringView ANom, TStream& AStream);
  // The members in the service's order; "PiecesJointes" only when an
  // attachment has an identifier. Line breaks as LF.
  std::unique_ptr<TJSONValue> JSONValue() const;

 private:
  void Ajouter(std::unique_ptr<TPieceJointeAssistance> APieceJointe);

  int64_t FTailleTotale = 0;
  TypeListePJ FListePJ;
};

// The outcome shown to the user: a message, and one line per attachment that
// was not sent.
class TResultatContactAssistance : public TResultat {
  NV_OBJET_SERIALISABLE(TResultatContactAssistance, TResultat);

 public:
  TResultatContactAssistance() = default;
  String GetMessage() override;
  bool EstErreur() override { return FErreur; }
  void SetMessageSucces(StringView ATexte);
  void SetMessageEchec(StringView ATexte);
  // A tab, the name, " : " and the reason.
  void AjouterEchec(StringView ANomFichier, StringView ARaison);
  const std::vector<String>& Echecs() const { return FEchecs; }

 private:
  bool FErreur = false;
  String FMessage;
  std::vector<String> FEchecs;
};

// One exchange with the service, as the client sees it.
struct TypeReponseContactAssistance {
  TBytes Corps;
  String TypeContenu;
  String Statut;
  String SetCookie;
};

class TGestionContactAssistance {
 public:
  // An empty address takes the built-in one; the common products options may
  // replace it by their test address.
  TGestionContactAssistance(ISessionsClientsHttp* ASessionsHttp, IAttente* AAttente, StringView AUrl);
  ~TGestionContactAssistance();
  TGestionContactAssistance(const TGestionContactAssistance&) = delete;
  TGestionContactAssistance& operator=(const TGestionContactAssistance&) = delete;

  // Sends the attachments then the mail; blocks in nested waits. Never raises:
  // a failure becomes the result's message.
  RefPtr<IResultat> EnvoyerAttente(TMailAssistance& AMail);

  const String& URL() const { return FUrl; }
  void SetProgression(IProgression* AProgression);
  // The session cookie the next request carries ("" for none).
  const String& Cookie() const { return FCookie; }

  // The service's built-in address and key.
  static String UrlParDefaut();
  static String CleApi();

  // The reply to an upload's final chunk: records the identifier or a
  // failure line in AResultat. Exposed for the readers of the service's bytes.
  static void TraiterReponseUpload(TPieceJointeAssistance& APieceJointe, const TBytes& ACorps,
                                   TResultatContactAssistance& AResultat);
  // The reply to the mail: raises the service's refusal, accepts anything else.
  static void TraiterReponseMail(const TBytes& ACorps);

 private:
  void EnvoyerDemande(TMailAssistance& AMail);
  void EnvoyerPieceJointe(TPieceJointeAssistance& APieceJointe);
  // True when the chunk was final and its reply handled.
  bool EnvoyerFragment(TPieceJointeAssistance& APieceJointe, const TBytes& AOctets, int64_t APosition,
                       int64_t ATaille);
  void EnvoyerMail(const TJSONValue& AJSON);
  TypeReponseContactAssistance ExecuterRequete(StringView AUrl, StringView AMethode, const TBytes& ACorps,
                                               StringView AEntetes);
  TClientHttp* GetClientHttp();
  void AfficherProgression(TPieceJointeAssistance& APieceJointe, int64_t APosition, int64_t ATaille);

  String FUrl;
  String FCookie;
  RefPtr<TResultatContactAssistance> FResultat;
  RefPtr<IProgression> FProgression;
  std::unique_ptr<TClientHttp> FClientHttp;
  RefPtr<ISessionsClientsHttp> FSessionsHttp;
  RefPtr<IAttente> FAttente;
};
