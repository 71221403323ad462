// The spell checker of the editors and its custom dictionaries: the
// load-failure message, activating a language (Debian's French dictionary),
// suggestions, words added into "spelling/<tag>/default.dic" and accepted by
// the next checker (a restart), ignored words, the list of installed
// languages (names shown twice, the default first, folders the program does
// not know), and the word-list files (header line, encodings kept). The
// custom dictionaries' editor: the default language first, the words without
// the "#LID" header, adding (trimmed, not twice in another case), modifying
// and deleting with the buttons' enabling, OK writing the header back first.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "application/information/LanguesUISysteme.h"
#include "controls/buttons/NVStdCtrls.h"
#include "controls/lists/NVComCtrls.h"
#include "controls/lists/NVListBox.h"
#include "controls/spelling/FicheEditCustomDicts.h"
#include "controls/spelling/I_SpellRichEditDialog.h"
#include "platform/forms/Forms.h"
#include "tests/platform/forms/support/FormsTest.h"
#include "controls/spelling/NVSpellCheckingUtils.h"

namespace {

namespace fs = std::filesystem;

std::string LireOctetsFichier(const String& chemin) {
  std::ifstream f(fs::path(ToUtf8(chemin)), std::ios::binary);
  std::ostringstream o;
  o << f.rdbuf();
  return o.str();
}

void EcrireOctetsFichier(const String& chemin, std::string_view octets) {
  fs::create_directories(fs::path(ToUtf8(chemin)).parent_path());
  std::ofstream f(fs::path(ToUtf8(chemin)), std::ios::binary);
  f.write(octets.data(), static_cast<std::streamsize>(octets.size()));
}

void DefinirLanguesPreferees(const std::u16string& multi) {
  ULONG n = 0;
  ASSERT_TRUE(SetThreadPreferredUILanguages(MUI_LANGUAGE_NAME, multi.c_str(), &n));
}

TFileDicObj DicFrancais() {
  TFileDicObj d;
  d.DictLangName = u"fr-FR";
  d.UIName = u"Français";
  return d;
}

}  // namespace

TEST(CorrecteurOrthographe, LeMessageDEchecDeChargement) {
  const String html = TGenHTML::SpellCheckerNotSupported(u"Klingon", u"ms-settings:regionlanguage-adddisplaylanguage");
  EXPECT_EQ(html,
            u"Le chargement du correcteur pour la langue « Klingon » a échoué.<br />Soit la langue a été installée "
            u"sans son module de correcteur orthographique soit des mises à jour sont en attente.<br />Rendez-vous "
            u"dans les <a href=\"ms-settings:regionlanguage-adddisplaylanguage\">Paramètres des langues</a> du "
            u"système pour régler le problème.");
}

TEST(CorrecteurOrthographe, ActiverUneLangueOuEchouer) {
  TEtatCorrecteur etat;
  TFileDicObj fr = DicFrancais();
  String html = u"x";
  // Without a factory: false, no text.
  EXPECT_FALSE(SelectDictionary(etat, fr, html));
  EXPECT_TRUE(html.empty());
  etat.Fabrique = CreerFabriqueCorrecteur();
  ASSERT_TRUE(etat.Fabrique);
  // A language without a dictionary: the message, no checker.
  TFileDicObj inconnu;
  inconnu.DictLangName = u"tlh-QO";
  inconnu.UIName = u"Klingon";
  CurrentSpellLanguage().clear();
  EXPECT_FALSE(SelectDictionary(etat, inconnu, html));
  EXPECT_EQ(html.rfind(u"Le chargement du correcteur pour la langue « Klingon » a échoué.<br />", 0), 0u) << ToUtf8(html);
  EXPECT_NE(html.find(u"<br />Rendez-vous"), String::npos);
  EXPECT_FALSE(etat.Correcteur);
  EXPECT_TRUE(CurrentSpellLanguage().empty());
  // French: the checker, the name, the process's language; words waiting to be ignored are given to it.
  etat.MotsAIgnorer = {u"zorglubesque"};
  ASSERT_TRUE(SelectDictionary(etat, fr, html));
  EXPECT_TRUE(html.empty());
  ASSERT_TRUE(etat.Correcteur);
  EXPECT_EQ(etat.NomDictionnaireActif, u"Français");
  EXPECT_EQ(CurrentSpellLanguage(), u"fr-FR");
  EXPECT_TRUE(etat.MotsAIgnorer.empty());
  EXPECT_TRUE(etat.Correcteur->Check(u"Zorglubesque"));
  EXPECT_TRUE(etat.Correcteur->Check(u"maison"));
  EXPECT_FALSE(etat.Correcteur->Check(u"maisson"));
  // Suggestions from the French dictionary.
  const std::vector<String> s = etat.Correcteur->Suggest(u"maisson");
  EXPECT_NE(std::find(s.begin(), s.end(), u"maison"), s.end());
  // Ignored words are not reported any more, whatever their case.
  EXPECT_EQ(etat.Correcteur->ComprehensiveCheck(u"une bicyclete rouge").size(), 1u);
  etat.Correcteur->Ignore(u"Bicyclete");
  EXPECT_TRUE(etat.Correcteur->ComprehensiveCheck(u"une bicyclete rouge").empty());
  CurrentSpellLanguage().clear();
}

TEST(CorrecteurOrthographe, UnMotAjouteEstAccepteApresUnRedemarrage) {
  const String chemin = SpellingFolder() + u"fr-FR/default.dic";
  {
    RefPtr<forms::ISpellChecker> c = CreerFabriqueCorrecteur()->CreateSpellChecker(u"fr-FR");
    ASSERT_FALSE(c->Check(u"norvanais"));
    c->Add(u"norvanais");
    EXPECT_TRUE(c->Check(u"norvanais"));
    // Twice, or in another case: one line.
    c->Add(u" Norvanais ");
  }
  EXPECT_EQ(LireOctetsFichier(chemin), "norvanais\r\n");
  // A new factory and checker, as after a restart: the word is right, the others still wrong.
  RefPtr<forms::ISpellChecker> apres = CreerFabriqueCorrecteur()->CreateSpellChecker(u"fr-FR");
  EXPECT_TRUE(apres->Check(u"norvanais"));
  EXPECT_TRUE(apres->ComprehensiveCheck(u"le norvanais parle").empty());
  EXPECT_FALSE(apres->Check(u"norvanaise"));
  // A file written by the system, with its header: the header is no word, the words are.
  EcrireOctetsFichier(chemin, "#LID 1036\r\nkrabouille\r\nnorvanais\r\n");
  RefPtr<forms::ISpellChecker> entete = CreerFabriqueCorrecteur()->CreateSpellChecker(u"fr-FR");
  EXPECT_TRUE(entete->Check(u"krabouille"));
  entete->Add(u"zigouigoui");
  EXPECT_EQ(LireOctetsFichier(chemin), "#LID 1036\r\nkrabouille\r\nnorvanais\r\nzigouigoui\r\n");
}

TEST(CorrecteurOrthographe, LaListeDesLanguesInstallees) {
  EXPECT_TRUE(BuildDictionaryList(kDicLireMots).empty()) << "no spelling folder yet";
  DefinirLanguesPreferees(std::u16string(u"fr-CA\0\0", 7));
  EXPECT_EQ(PreferredUILanguage(), u"fr-CA");
  const String dossier = SpellingFolder();
  for (const char16_t* tag : {u"fr-FR", u"en-US", u"fr-CA"}) {
    String chemin;
    ASSERT_TRUE(EnsureDictionaryFile(tag, chemin));
    EXPECT_EQ(chemin, dossier + tag + u"/default.dic");
  }
  // A folder the program knows no language for is not listed.
  fs::create_directories(fs::path(ToUtf8(dossier)) / "pas-une-langue");
  EcrireOctetsFichier(dossier + u"fr-CA/default.dic", "#LID 3084\r\nbleuet\r\ndépanneur\r\n");
  TListeFileDicObj liste = BuildDictionaryList(kDicDefautEnTete | kDicLireMots);
  ASSERT_EQ(liste.size(), 3u);
  // The default one first; a name shown twice gets its tag, a unique one is left alone.
  EXPECT_EQ(liste[0]->DictLangName, u"fr-CA");
  EXPECT_TRUE(liste[0]->Default);
  EXPECT_EQ(liste[0]->UIName, u"Français (fr-CA)");
  EXPECT_EQ(liste[0]->DicFileHeaderLangID, u"#LID 3084");
  EXPECT_EQ(liste[0]->FileLines, (std::vector<String>{u"bleuet", u"dépanneur"}));
  EXPECT_EQ(liste[0]->FilePath, dossier + u"fr-CA/default.dic");
  std::vector<String> noms;
  for (size_t i = 1; i < liste.size(); ++i) {
    EXPECT_FALSE(liste[i]->Default);
    noms.push_back(liste[i]->UIName);
  }
  std::sort(noms.begin(), noms.end());
  EXPECT_EQ(noms, (std::vector<String>{u"English", u"Français (fr-FR)"}));
  // Without flag 2 the words are not read; without flag 1 the default is not moved.
  TListeFileDicObj sans = BuildDictionaryList(0);
  ASSERT_EQ(sans.size(), 3u);
  for (const auto& d : sans) {
    EXPECT_TRUE(d->FileLines.empty());
    EXPECT_TRUE(d->DicFileHeaderLangID.empty());
  }
  // The header goes back first on saving.
  TFileDicObj& fr = *liste[0];
  fr.FileLines.push_back(u"tuque");
  fr.FileLines.insert(fr.FileLines.begin(), fr.DicFileHeaderLangID);
  fr.SaveDic();
  EXPECT_EQ(LireOctetsFichier(fr.FilePath), "#LID 3084\r\nbleuet\r\nd\xC3\xA9panneur\r\ntuque\r\n");
  DefinirLanguesPreferees(std::u16string(u"\0\0", 2));
}

TEST(CorrecteurOrthographe, LesEncodagesDesFichiersSontGardes) {
  struct Cas {
    const char* nom;
    std::string octets;
    TypeEncodageDic encodage;
    std::vector<String> lignes;
  } cas[] = {
      {"UTF-8", "caf\xC3\xA9\r\nthé\r\n", edUtf8, {u"café", u"thé"}},
      {"UTF-8 signé", "\xEF\xBB\xBF" "caf\xC3\xA9\r\n", edUtf8Bom, {u"café"}},
      {"UTF-16 LE", std::string("\xFF\xFE" "c\0a\0f\0\xE9\0\r\0\n\0", 14), edUtf16LE, {u"café"}},
      {"UTF-16 BE", std::string("\xFE\xFF" "\0c\0a\0f\0\xE9\0\r\0\n", 14), edUtf16BE, {u"café"}},
      {"Windows-1252", "caf\xE9\r\n\x9C" "uvre\r\n", edAnsi, {u"café", u"œuvre"}},
  };
  for (const Cas& c : cas) {
    SCOPED_TRACE(c.nom);
    TypeEncodageDic e = edUtf8;
    EXPECT_EQ(LireLignesDictionnaire(c.octets, e), c.lignes);
    EXPECT_EQ(e, c.encodage);
    EXPECT_EQ(EcrireLignesDictionnaire(c.lignes, e), c.octets);
    // Through a file: read, then saved as it came.
    TFileDicObj d;
    d.FilePath = SpellingFolder() + u"essai/default.dic";
    EcrireOctetsFichier(d.FilePath, c.octets);
    d.ReloadDic();
    EXPECT_EQ(d.FileLines, c.lignes);
    d.SaveDic();
    EXPECT_EQ(LireOctetsFichier(d.FilePath), c.octets);
  }
  // Line ends of every kind, no last empty line, an odd UTF-16 byte dropped.
  TypeEncodageDic e = edUtf8;
  EXPECT_EQ(LireLignesDictionnaire("a\rb\nc\r\n\r\nd", e), (std::vector<String>{u"a", u"b", u"c", u"", u"d"}));
  EXPECT_EQ(LireLignesDictionnaire(std::string("\xFF\xFE" "a\0b", 5), e), (std::vector<String>{u"a"}));
  EXPECT_TRUE(LireLignesDictionnaire("", e).empty());
  // A missing file leaves the list alone; a folder in its place cannot be read.
  TFileDicObj absent;
  absent.FilePath = SpellingFolder() + u"absent/default.dic";
  absent.FileLines = {u"garde"};
  absent.ReloadDic();
  EXPECT_EQ(absent.FileLines, (std::vector<String>{u"garde"}));
  TFileDicObj dossier;
  dossier.FilePath = SpellingFolder() + u"dossier";
  fs::create_directories(fs::path(ToUtf8(dossier.FilePath)));
  EXPECT_THROW(dossier.ReloadDic(), EFOpenError);
  // Tags that would leave the spelling folder make no file.
  String chemin;
  EXPECT_FALSE(EnsureDictionaryFile(u"../fr-FR", chemin));
  EXPECT_FALSE(EnsureDictionaryFile(u"", chemin));
}

namespace {

namespace fs_editeur = std::filesystem;

std::string ContenuDicEditeur(const String& chemin) {
  std::ifstream f(fs_editeur::path(ToUtf8(chemin)), std::ios::binary);
  std::ostringstream o;
  o << f.rdbuf();
  return o.str();
}

void PreparerDicEditeur(const char16_t* tag, const std::string& octets) {
  String chemin;
  ASSERT_TRUE(EnsureDictionaryFile(tag, chemin));
  std::ofstream f(fs_editeur::path(ToUtf8(chemin)), std::ios::binary);
  f << octets;
}

std::vector<String> MotsListe(TNVListBox* lb) {
  std::vector<String> r;
  for (int i = 0; i < lb->Items().Count(); ++i) r.push_back(lb->Items().Strings(i));
  return r;
}

}  // namespace

TEST(FicheEditCustomDicts, AjouterModifierSupprimerPuisValider) {
  using essai_forms::Pomper;
  ULONG n = 0;
  const std::u16string fr(u"fr-FR\0\0", 7);
  SetThreadPreferredUILanguages(MUI_LANGUAGE_NAME, fr.c_str(), &n);
  PreparerDicEditeur(u"en-US", "color\r\n");
  PreparerDicEditeur(u"fr-FR", "#LID 1036\r\nnorvanais\r\nkrabouille\r\n");
  std::vector<String> reponses;
  std::vector<String> titres;
  DefinirDemandeMot([&](const String& titre, const String& invite, String& valeur) {
    EXPECT_EQ(invite, u"Mot");
    titres.push_back(titre + u" [" + valeur + u"]");
    if (reponses.empty()) return false;
    valeur = reponses.front();
    reponses.erase(reponses.begin());
    return true;
  });
  auto* f = new TFormEditCustomDicts(nullptr);
  f->Show();
  Pomper();
  ASSERT_EQ(f->CBDictNames->Items().Count(), 2);
  EXPECT_EQ(f->CBDictNames->Items().Strings(0), u"Français (par défaut)");
  EXPECT_EQ(f->CBDictNames->ItemIndex(), 0);
  EXPECT_EQ(MotsListe(f->LBWords), (std::vector<String>{u"norvanais", u"krabouille"}));
  EXPECT_TRUE(f->BtnAdd->Enabled());
  EXPECT_FALSE(f->BtnMod->Enabled());
  EXPECT_FALSE(f->BtnDel->Enabled());
  // Added trimmed and selected alone; the same word in another case changes nothing.
  reponses = {u"  zigouigoui  "};
  f->Ajouter();
  reponses = {u"NORVANAIS"};
  f->Ajouter();
  EXPECT_EQ(MotsListe(f->LBWords), (std::vector<String>{u"norvanais", u"krabouille", u"zigouigoui"}));
  EXPECT_TRUE(f->LBWords->Selected(2));
  EXPECT_TRUE(f->BtnMod->Enabled());
  EXPECT_TRUE(f->BtnDel->Enabled());
  // Modify the one selected word.
  reponses = {u"zigouigouis"};
  f->Modifier();
  EXPECT_EQ(MotsListe(f->LBWords), (std::vector<String>{u"norvanais", u"krabouille", u"zigouigouis"}));
  // Two selected: no modifying; deleting both selects what took the lowest place.
  f->LBWords->SetSelected(0, true);
  f->LBWords->SetSelected(1, false);
  f->MettreAJourEtats();
  EXPECT_FALSE(f->BtnMod->Enabled());
  f->Supprimer();
  EXPECT_EQ(MotsListe(f->LBWords), (std::vector<String>{u"krabouille"}));
  EXPECT_TRUE(f->LBWords->Selected(0));
  EXPECT_EQ(titres, (std::vector<String>{u"Ajouter un mot dans le dictionnaire personnalisé []",
                                         u"Ajouter un mot dans le dictionnaire personnalisé []",
                                         u"Modifier le mot du dictionnaire personnalisé [zigouigoui]"}));
  // Nothing written before OK; OK writes the modified list, its header first, and leaves the other alone.
  EXPECT_EQ(ContenuDicEditeur(SpellingFolder() + u"fr-FR/default.dic"), "#LID 1036\r\nnorvanais\r\nkrabouille\r\n");
  f->Valider();
  EXPECT_EQ(ContenuDicEditeur(SpellingFolder() + u"fr-FR/default.dic"), "#LID 1036\r\nkrabouille\r\n");
  EXPECT_EQ(ContenuDicEditeur(SpellingFolder() + u"en-US/default.dic"), "color\r\n");
  delete f;
  // A list without header gets an empty first line, as the system's editor writes it.
  auto* g = new TFormEditCustomDicts(nullptr);
  g->CBDictNames->SetItemIndex(1);
  g->CBDictNames->OnChange(g->CBDictNames);
  EXPECT_EQ(MotsListe(g->LBWords), (std::vector<String>{u"color"}));
  reponses = {u"colour"};
  g->Ajouter();
  g->Valider();
  EXPECT_EQ(ContenuDicEditeur(SpellingFolder() + u"en-US/default.dic"), "\r\ncolor\r\ncolour\r\n");
  delete g;
  DefinirDemandeMot(nullptr);
}
