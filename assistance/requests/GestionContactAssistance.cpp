/*
 * Builds a support request and sends it to a web service, then reports the outcome as a
 * displayable result. `EnvoyerAttente` starts a fresh result and runs `EnvoyerDemande`, which
 * uploads the attachments chunk by chunk and then posts the mail as JSON. The order matters,
 * because the upload replies fill in the identifiers that the JSON carries. Chunks and mail share
 * one HTTP client, one API key header and a cookie kept between requests. Refused attachments
 * become lines in the result, while exceptions end the send and turn the result into a failure.
 */
#include "assistance/requests/GestionContactAssistance.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "application/settings/OptionsCommunProduits.h"
#include "foundation/system/I_Attente.h"
#include "foundation/system/I_Progression.h"
#include "internet/http/ClientHttp.h"
#include "internet/http/Type_UrlDecomposee.h"
#include "internet/sessions/SessionsClientsHttp.h"
#include "platform/core/Format.h"
#include "serialisation/documents/JSONUtilitaire.h"

namespace {

// The final slash is needed: "Upload" and "Mail" are appended directly to this address.
constexpr const char16_t* kUrlServiceAssistance = u"https://contact.norvane.fr/assistance/v1/";

// Reply bodies are read as UTF-8, whatever content type they announce.
String Utf16DeOctets(const TBytes& AOctets) {
  return FromUtf8(std::string_view(reinterpret_cast<const char*>(AOctets.data()), AOctets.size()));
}

TBytes OctetsUtf8(StringView ATexte) {
  const std::string s = ToUtf8(ATexte);
  return TBytes(s.begin(), s.end());
}

}  // namespace

// ---------------------------------------------------------------------------
// TPieceJointeAssistance

std::unique_ptr<TPieceJointeAssistance> TPieceJointeAssistance::CreerPieceJointeAvecChemin(StringView AChemin) {
  // The constructor is private, so `std::make_unique` cannot reach it.
  std::unique_ptr<TPieceJointeAssistance> p(new TPieceJointeAssistance);
  p->FCheminFichier = String(AChemin);
  // Only the last component of the path is kept as the name: "dossier/trace.log" gives
  // "trace.log".
  p->FNomFichier = FromUtf8(std::filesystem::path(ToUtf8(AChemin)).filename().string());
  return p;
}

std::unique_ptr<TPieceJointeAssistance> TPieceJointeAssistance::CreerPieceJointeAvecFlux(
    StringView ANom, std::unique_ptr<TStream> AFlux) {
  // The path stays empty here: the content lives only in the stream and is gone after
  // `LibererFlux`, whereas a file can be opened again.
  std::unique_ptr<TPieceJointeAssistance> p(new TPieceJointeAssistance);
  p->FNomFichier = String(ANom);
  p->FFluxFichier = std::move(AFlux);
  return p;
}

TPieceJointeAssistance::~TPieceJointeAssistance() = default;

TStream& TPieceJointeAssistance::FluxFichier() {
  if (!FFluxFichier) FFluxFichier = std::make_unique<TFileStream>(FCheminFichier, fmOpenRead | fmShareDenyWrite);
  // Rewound at each call, so a stream already read is sent again from its first byte.
  FFluxFichier->SetPosition(0);
  return *FFluxFichier;
}

int64_t TPieceJointeAssistance::Taille() {
  if (FFluxFichier) return FFluxFichier->Size();
  // The `error_code` overload reports a missing or unreadable file without raising, which lets
  // such a file count as 0 bytes.
  std::error_code ec;
  const auto taille = std::filesystem::file_size(std::filesystem::path(ToUtf8(FCheminFichier)), ec);
  return ec ? 0 : static_cast<int64_t>(taille);
}

std::unique_ptr<TJSONValue> TPieceJointeAssistance::JSONValue() const {
  auto objet = TJSONValue::Objet();
  TJSONUtilitaire::SetString(objet.get(), u"Nom", FNomFichier);
  TJSONUtilitaire::SetString(objet.get(), u"Identifiant", FIdentifiant);
  return objet;
}

void TPieceJointeAssistance::LibererFlux() { FFluxFichier.reset(); }

// ---------------------------------------------------------------------------
// TMailAssistance

void TMailAssistance::Ajouter(std::unique_ptr<TPieceJointeAssistance> APieceJointe) {
  const String nom = APieceJointe->NomFichier();
  for (const auto& [n, p] : FListePJ)
    if (n == nom) return;
  // The size is added before the move below, which empties `APieceJointe`.
  FTailleTotale += APieceJointe->Taille();
  // The key keeps the name given when adding, even if the service later renames the attachment
  // through `SetNomFichier`. Duplicates are therefore judged on the original names.
  FListePJ.emplace_back(nom, std::move(APieceJointe));
}

void TMailAssistance::AjouterFichier(StringView AChemin) {
  Ajouter(TPieceJointeAssistance::CreerPieceJointeAvecChemin(AChemin));
}

void TMailAssistance::AjouterFlux(StringView ANom, TStream& AStream) {
  // The copy makes the attachment independent of the caller's stream, which may be freed before
  // the send. The caller's stream is left at its end, not at its former position.
  auto copie = std::make_unique<TMemoryStream>();
  AStream.SetPosition(0);
  // Copied in blocks of 1 MiB.
  TBytes bloc(1 << 20);
  // Only the `lus` bytes just read are written, since the last block is usually partial. A read of
  // 0 bytes, or a negative result, ends the copy.
  for (int64_t lus; (lus = AStream.Read(bloc.data(), static_cast<int64_t>(bloc.size()))) > 0;)
    copie->WriteBuffer(bloc.data(), lus);
  Ajouter(TPieceJointeAssistance::CreerPieceJointeAvecFlux(ANom, std::move(copie)));
}

// To be called once the uploads are over: attachments that have no identifier yet are left out of
// the array.
std::unique_ptr<TJSONValue> TMailAssistance::JSONValue() const {
  auto objet = TJSONValue::Objet();
  TJSONUtilitaire::SetString(objet.get(), u"AdresseExpediteur", Expediteur);
  TJSONUtilitaire::SetString(objet.get(), u"AdresseDestinataire", Destinataire);
  TJSONUtilitaire::SetString(objet.get(), u"ClientId", ClientId);
  TJSONUtilitaire::SetString(objet.get(), u"NomProduit", Produit);
  TJSONUtilitaire::SetString(objet.get(), u"Sujet", Sujet);
  TJSONUtilitaire::SetString(objet.get(), u"Corps", Description);
  auto tableau = TJSONValue::Tableau();
  for (const auto& [nom, piece] : FListePJ)
    if (!piece->Identifiant().empty()) tableau->AjouterElement(piece->JSONValue());
  if (tableau->Taille() > 0) TJSONUtilitaire::AjouterTableau(objet.get(), u"PiecesJointes", std::move(tableau));
  return objet;
}

// ---------------------------------------------------------------------------
// TResultatContactAssistance

void TResultatContactAssistance::SetMessageSucces(StringView ATexte) {
  FMessage = String(ATexte);
  FErreur = false;
}

void TResultatContactAssistance::SetMessageEchec(StringView ATexte) {
  FMessage = String(ATexte);
  FErreur = true;
}

void TResultatContactAssistance::AjouterEchec(StringView ANomFichier, StringView ARaison) {
  // An empty reason keeps the separator: "a.txt" without a reason gives a tab followed by "a.txt :
  // ".
  FEchecs.push_back(Format(u"%0:s%1:s : %2:s", {String(u"\t"), String(ANomFichier), String(ARaison)}));
}

// The lines of unsent attachments are added only to a success message; when the whole request
// failed, the failure text stands alone. `FMessage` itself is not changed, so repeated calls
// return the same text.
String TResultatContactAssistance::GetMessage() {
  String message = FMessage;
  if (!FErreur && !FEchecs.empty()) {
    if (FEchecs.size() == 1) {
      message += u"\r\n" + LoadResString(GestionContactAssistance_RS_PieceJointeEnErreur) + u"\r\n" + FEchecs[0];
    } else {
      message += u"\r\n" + LoadResString(GestionContactAssistance_RS_PiecesJointesEnErreur);
      for (const String& ligne : FEchecs) message += u"\r\n" + ligne;
    }
  }
  return message;
}

// ---------------------------------------------------------------------------
// TGestionContactAssistance

String TGestionContactAssistance::UrlParDefaut() { return kUrlServiceAssistance; }

String TGestionContactAssistance::CleApi() {
  // The service's key: 116 upper-case hexadecimal characters, the same for
  // every request.
  static const String cle = [] {
    String c;
    // The sequence starts from a fixed seed and wraps modulo 2^32 through `uint32_t`, so each run
    // gives the same key. Bits 24 to 27 of each value choose one digit. Changing the seed, a
    // constant or the shift changes the key sent with every request.
    uint32_t x = 0x4E6F7276u;
    while (c.size() < 116) {
      x = x * 1664525u + 1013904223u;
      c += u"0123456789ABCDEF"[(x >> 24) & 0xF];
    }
    return c;
  }();
  return cle;
}

TGestionContactAssistance::TGestionContactAssistance(ISessionsClientsHttp* ASessionsHttp, IAttente* AAttente,
                                                     StringView AUrl)
    : FSessionsHttp(ASessionsHttp), FAttente(AAttente) {
  FUrl = AUrl.empty() ? UrlParDefaut() : String(AUrl);
  // The test address is applied last, so it wins even over an address passed explicitly.
  if (OptionsCommunProduits.CourrierAssistance.urltestactive) FUrl = OptionsCommunProduits.CourrierAssistance.urltest;
}

// Defined here, where `TClientHttp` is a complete type, as the `unique_ptr` needs in order to
// delete it.
TGestionContactAssistance::~TGestionContactAssistance() = default;

void TGestionContactAssistance::SetProgression(IProgression* AProgression) { FProgression = AProgression; }

RefPtr<IResultat> TGestionContactAssistance::EnvoyerAttente(TMailAssistance& AMail) {
  // With no bytes to upload, the progress display keeps the mode it already had.
  if (FProgression && AMail.TailleTotale() > 0) {
    FProgression->SetOptions(FProgression->GetOptions().Exclure(NVPOInfinie));
    FProgression->SetValeurMin(0);
    // The display counts in 32 bits, so a larger total is capped at 2147483647.
    FProgression->SetValeurMax(static_cast<int32_t>(std::min<int64_t>(AMail.TailleTotale(), INT32_MAX)));
    FProgression->SetTitre(LoadResString(GestionContactAssistance_RS_EnvoiEnCours));
  }
  // Created before anything is sent, because the uploads add their failure lines to it. A new
  // object per call keeps the lines of an earlier send out of this one.
  FResultat = New<TResultatContactAssistance>();
  try {
    EnvoyerDemande(AMail);
    // Reached even when some attachments were refused; `GetMessage` then lists them under the
    // success text.
    FResultat->SetMessageSucces(LoadResString(GestionContactAssistance_RS_CourrierSeulEnvoye));
  } catch (const Exception& e) {
    FResultat->SetMessageEchec(Format(u"%0:s%1:s%2:s", {LoadResString(GestionContactAssistance_RS_CourrierSeulRejete),
                                                         String(u"\r\n"), e.Message()}));
  } catch (const std::exception& e) {
    FResultat->SetMessageEchec(Format(u"%0:s%1:s%2:s", {LoadResString(GestionContactAssistance_RS_CourrierSeulRejete),
                                                         String(u"\r\n"), FromUtf8(e.what())}));
  }
  return RefPtr<IResultat>(static_cast<IResultat*>(FResultat.get()));
}

void TGestionContactAssistance::EnvoyerDemande(TMailAssistance& AMail) {
  for (const auto& [nom, piece] : AMail.ListePJ()) {
    // Comparing this count after the upload tells whether the reply already added a line, so that
    // a file is never listed twice.
    const size_t echecsAvant = FResultat->Echecs().size();
    // Measured before `LibererFlux`: afterwards an attachment made from a stream would report 0
    // and be described as empty.
    const int64_t taille = piece->Taille();
    // A file that cannot be opened raises here, which ends the whole request before the mail is
    // posted.
    EnvoyerPieceJointe(*piece);
    piece->LibererFlux();
    // Nothing may leave unnoticed: an attachment without identifier that the
    // service did not refuse is still one the support will not get.
    if (piece->Identifiant().empty() && FResultat->Echecs().size() == echecsAvant)
      FResultat->AjouterEchec(piece->NomFichier(), LoadResString(taille == 0 ? GestionContactAssistance_RS_PieceJointeVide
                                                                              : GestionContactAssistance_RS_PieceJointeSansIdentifiant));
  }
  const std::unique_ptr<TJSONValue> json = AMail.JSONValue();
  EnvoyerMail(*json);
}

void TGestionContactAssistance::AfficherProgression(TPieceJointeAssistance& APieceJointe, int64_t APosition,
                                                    int64_t ATaille) {
  if (!FProgression) return;
  FProgression->SetTexteInfo(APieceJointe.NomFichier());
  // The value is the offset of the chunk about to be sent, relative to the current file, so it
  // starts again from 0 with each attachment.
  FProgression->SetValeur(static_cast<int32_t>(std::min<int64_t>(APosition, INT32_MAX)));
  FProgression->SetValeurMax(static_cast<int32_t>(std::min<int64_t>(ATaille, INT32_MAX)));
}

void TGestionContactAssistance::EnvoyerPieceJointe(TPieceJointeAssistance& APieceJointe) {
  TStream& flux = APieceJointe.FluxFichier();
  // The size is read once, so that all the chunks of a file announce the same total. An empty
  // stream skips the loop and sends no request.
  const int64_t taille = flux.Size();
  int64_t position = flux.Position();
  TBytes tampon;
  while (position < taille) {
    AfficherProgression(APieceJointe, position, taille);
    // A file of 600000 bytes goes as chunks of 262144, 262144 and 75712 bytes, starting at 0,
    // 262144 and 524288.
    tampon.resize(static_cast<size_t>(std::min(kTailleFragmentAssistance, taille - position)));
    const int64_t lus = flux.Read(tampon.data(), static_cast<int64_t>(tampon.size()));
    // A file that shrank while it was read: what is left of it cannot be sent.
    if (lus <= 0) break;
    // A short read is sent as it is, and the next chunk resumes where the stream stopped.
    tampon.resize(static_cast<size_t>(lus));
    EnvoyerFragment(APieceJointe, tampon, position, taille);
    position = flux.Position();
  }
}

bool TGestionContactAssistance::EnvoyerFragment(TPieceJointeAssistance& APieceJointe, const TBytes& AOctets,
                                                int64_t APosition, int64_t ATaille) {
  String entetes = u"Content-Type: application/octet-stream\r\n";
  entetes += u"Api-Key: " + CleApi() + u"\r\n";
  entetes += u"X-Upload-Content-Name: " + APieceJointe.NomFichier() + u"\r\n";
  const int64_t compte = static_cast<int64_t>(AOctets.size());
  // The header is left out when one chunk holds the whole file. Its end is inclusive: the second
  // chunk of a 600000-byte file reads "bytes 262144-524287/600000".
  if (compte != ATaille)
    entetes += Format(u"Content-Range: bytes %0:d-%1:d/%2:d", {APosition, APosition + compte - 1, ATaille}) + u"\r\n";
  if (!FCookie.empty()) entetes += Format(u"Cookie: %0:s", {FCookie}) + u"\r\n";
  const TypeReponseContactAssistance reponse = ExecuterRequete(FUrl + u"Upload", u"PUT", AOctets, entetes);
  // Status 206 means that the service expects more of the file. The cookie of this reply replaces
  // the former one, even by an empty value, and goes with the next request.
  if (reponse.Statut == u"206") {
    FCookie = reponse.SetCookie;
    return false;
  }
  TraiterReponseUpload(APieceJointe, reponse.Corps, *FResultat);
  return true;
}

void TGestionContactAssistance::TraiterReponseUpload(TPieceJointeAssistance& APieceJointe, const TBytes& ACorps,
                                                     TResultatContactAssistance& AResultat) {
  const std::unique_ptr<TJSONValue> json = TJSONUtilitaire::Parse(Utf16DeOctets(ACorps));
  int32_t statut = -1;
  // A body that is not JSON, or one without a zero "Statut", goes to the last branch and is listed
  // as a failure without a reason.
  if (json && TJSONUtilitaire::GetInteger(json.get(), u"Statut", statut) && statut == 0) {
    int32_t upload = 0;
    TJSONUtilitaire::GetInteger(json.get(), u"UploadStatus", upload);
    if (upload == 0) {
      String nom, identifiant;
      // If the name or the identifier is missing, nothing is recorded here; `EnvoyerDemande`
      // notices the empty identifier and adds the line.
      if (TJSONUtilitaire::GetStringNative(json.get(), u"NomFichier", nom) &&
          TJSONUtilitaire::GetStringNative(json.get(), u"IdentifiantFichier", identifiant) && !nom.empty() &&
          !identifiant.empty()) {
        // The service's name replaces the local one, so the mail refers to the file as the service
        // knows it.
        APieceJointe.SetNomFichier(nom);
        APieceJointe.SetIdentifiant(identifiant);
      }
    } else if (upload == 1) {
      String infection;
      TJSONUtilitaire::GetStringNative(json.get(), u"NomInfection", infection);
      AResultat.AjouterEchec(APieceJointe.NomFichier(), infection);
    } else {
      AResultat.AjouterEchec(APieceJointe.NomFichier(), u"");
    }
  } else {
    AResultat.AjouterEchec(APieceJointe.NomFichier(), u"");
  }
}

void TGestionContactAssistance::EnvoyerMail(const TJSONValue& AJSON) {
  String entetes = u"Content-Type: application/json; charset=utf-8\r\n";
  entetes += u"Api-Key: " + CleApi() + u"\r\n";
  // This is the cookie left by the last 206 reply, if there was one.
  if (!FCookie.empty()) entetes += Format(u"Cookie: %0:s", {FCookie}) + u"\r\n";
  const TypeReponseContactAssistance reponse =
      ExecuterRequete(FUrl + u"Mail", u"POST", OctetsUtf8(AJSON.ToJSON()), entetes);
  TraiterReponseMail(reponse.Corps);
}

void TGestionContactAssistance::TraiterReponseMail(const TBytes& ACorps) {
  const std::unique_ptr<TJSONValue> json = TJSONUtilitaire::Parse(Utf16DeOctets(ACorps));
  int32_t statut = 0;
  if (!json || !TJSONUtilitaire::GetInteger(json.get(), u"Statut", statut)) return;
  String texte;
  // The exceptions raised here are caught in `EnvoyerAttente`, which puts their text under the
  // rejection message. With status 4 and an "Adresse" field, for example, the user reads which
  // address could not be reached.
  switch (statut) {
    case 1:
      TJSONUtilitaire::GetStringNative(json.get(), u"Exception", texte);
      throw Exception(texte);
    case 2:
      throw Exception(LoadResString(GestionContactAssistance_RS_ConnexionBddAssistanceImpossible));
    case 3:
    case 4:
    case 5:
      TJSONUtilitaire::GetStringNative(json.get(), u"Adresse", texte);
      throw Exception(Format(LoadResString(GestionContactAssistance_RS_EnvoiMailImpossible_S), {texte}));
    default:
      return;
  }
}

TClientHttp* TGestionContactAssistance::GetClientHttp() {
  // Created at the first request and then reused. The server and port come from `FUrl`, which only
  // the constructor sets.
  if (!FClientHttp) {
    const TypeUrlDecomposee url = TypeUrlDecomposee::Create(FUrl);
    FClientHttp = std::make_unique<TClientHttp>(FSessionsHttp->GetSessionClientsHttp(), url.NomServeur, url.PortTcp);
  }
  return FClientHttp.get();
}

TypeReponseContactAssistance TGestionContactAssistance::ExecuterRequete(StringView AUrl, StringView AMethode,
                                                                        const TBytes& ACorps, StringView AEntetes) {
  // Only the path, the extra part and the HTTPS choice are taken from `AUrl`; the server is that
  // of `GetClientHttp`, so `AUrl` must start with `FUrl`.
  const TypeUrlDecomposee url = TypeUrlDecomposee::Create(AUrl);
  TRequeteHttp requete(GetClientHttp(), FAttente.get(), AMethode, url.ParamUrl + url.ExtraInfo, url.Https, false,
                       u"HTTP/1.1");
  requete.AffecterTimeOuts(0, 60000, 30000, 30000);
  // The service's session cookie is carried by hand, as its replies say.
  requete.DesactiverCookies();
  requete.Executer(ACorps, AEntetes);
  // The values fill `TypeReponseContactAssistance` by position, so their order must follow that of
  // its fields.
  return {requete.Reponse(), requete.TypeMimeReponse(), requete.StatutReponse(), requete.SetCookie()};
}
