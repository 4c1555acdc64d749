// Printing and saving who's who: the cast or a character's page, as text,
// as a web page or as the printed copy, and the cast alone as JSON or CSV.
// Made at once from the cast, which is small beside a day's messages.
import { PreparedCast } from "./cast.js";
import { ScenesReady, StartScenes } from "./scenes.js";
import { PresenceCells } from "./cast_rule.js";
import { CastCsv, CastJson, CastRecord, CharacterSections, SectionsMarkup, SectionsText } from "./saved_cast.js";
import { SAVED_DOCUMENT_END, SavedDocumentStart, SavedTitle } from "./saved_document.js";
import { CountText, MessageCount, ShortDayLabel } from "./labels.js";
import { PrintedView } from "./printed_view.js";
import { FileNameOf } from "./view_title.js";
import { AreaOf, CharacterCompanions } from "./character_view.js";
import { MomentText, NameText, PlaceName } from "./cast_view.js";
import { view } from "./view.js";

function CharacterName(player, made) {
    const character = made.by_player.get(player);
    if (character !== undefined) return NameText(character.names[0].name);
    const option = document.querySelector('#player option[value="' + player + '"]');
    return option === null ? "Player " + player : option.textContent.trim();
}

const NAMES = function (made) {
    return {
        of: (player) => CharacterName(player, made),
        place: PlaceName,
        moment: MomentText,
        day: ShortDayLabel,
    };
};

function CastSections(made) {
    return [{
        heading: "Who's who · " + CountText(made.cast.length, "character", "characters"),
        lines: made.cast.slice().sort((a, b) => b.messages - a.messages).map((c) =>
            NameText(c.names[0].name) + (c.master ? " (game master)" : "") + " · " + MessageCount(c.messages) +
            " · first " + MomentText(c.first) + " · last " + MomentText(c.last) + " · most often in " +
            PlaceName(c.places[0].location)),
    }];
}

function Sections(made) {
    if (view.kind === "cast") return CastSections(made);
    const character = made.by_player.get(view.kind_id);
    if (character === undefined) return [{ heading: CharacterName(view.kind_id, made), lines: ["No message."] }];
    return CharacterSections({
        character: character,
        cells: PresenceCells(character.entries, AreaOf),
        companions: CharacterCompanions(character.player),
        names: NAMES(made),
    });
}

function Title(made) {
    if (view.kind === "cast") return "Who's who · " + CountText(made.cast.length, "character", "characters");
    const character = made.by_player.get(view.kind_id);
    return CharacterName(view.kind_id, made) + " · who's who · " + MessageCount(character === undefined ? 0 : character.messages);
}

// Whether the view is one of who's who, saved here rather than as messages.
export function WhosWhoShown() {
    return view.kind === "cast" || view.kind === "character";
}

// Whether it can be saved now: the cast is made, and the scenes that its
// companions come from (their making started if nothing has).
export function WhosWhoReady() {
    StartScenes();
    return PreparedCast() !== null && ScenesReady();
}

export function WhosWhoName() {
    const made = PreparedCast();
    if (made === null) return null;
    const title = Title(made);
    return { title: title, name: FileNameOf(title) };
}

// What a form of the cast alone says of a character's page.
function CastOnly(form) {
    return "a ." + form + " file holds the cast: save the view “cast”";
}

// { title, name, content } of who's who in `form`; throws for a form that
// it has not.
export function SaveWhosWho(form) {
    const made = PreparedCast();
    const title = Title(made);
    const saved = function (content) { return { title: title, name: FileNameOf(title), content: content }; };
    if (form === "json" || form === "csv") {
        if (view.kind !== "cast") throw new Error(CastOnly(form));
        const records = made.cast.map((c) => CastRecord(c, CharacterCompanions(c.player) || []));
        return saved(form === "json" ? CastJson(records) : CastCsv(records));
    }
    const sections = Sections(made);
    if (form === "text") return saved(SectionsText(sections));
    if (form === "html") return saved(SavedDocumentStart(title) + SectionsMarkup(sections) + SAVED_DOCUMENT_END);
    if (form === "print") {
        PrintedView().insertAdjacentHTML("beforeend", SavedTitle(title) + SectionsMarkup(sections));
        return saved("");
    }
    throw new Error("no such form: " + form);
}
