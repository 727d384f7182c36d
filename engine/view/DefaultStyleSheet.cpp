#include "engine/view/DefaultStyleSheet.h"

string8 DefaultStyleSheet() {
    return string8(
        "image { text-align: center; text-indent: 0px }\n"
        "empty-line { height: 1em }\n"
        "sub { vertical-align: sub; font-size: 70% }\n"
        "sup { vertical-align: super; font-size: 70% }\n"
        "body > image, section > image { text-align: center; margin-before: 1em; "
        "margin-after: 1em }\n"
        "p > image { display: inline }\n"
        // Only FictionBook note references are raised: HTML and MOBI books link their contents,
        // headings and cross references, which keep the size and line of their text.
        "a[type=\"note\"] { vertical-align: super; font-size: 80% }\n"
        "p { margin-top: 0em; margin-bottom: 0em }\n"
        "text-author { font-weight: bold; font-style: italic; margin-left: 5% }\n"
        "empty-line { height: 1em }\n"
        "epigraph { margin-left: 30%; margin-right: 4%; text-align: left; text-indent: 1px; "
        "font-style: italic; margin-top: 15px; margin-bottom: 25px; font-family: Times New "
        "Roman, serif }\n"
        "strong, b { font-weight: bold }\n"
        "emphasis, i { font-style: italic }\n"
        "title { text-align: center; text-indent: 0px; font-size: 130%; font-weight: bold; "
        "margin-top: 10px; margin-bottom: 10px; font-family: Times New Roman, serif }\n"
        "subtitle { text-align: center; text-indent: 0px; font-size: 150%; margin-top: 10px; "
        "margin-bottom: 10px }\n"
        "title { page-break-before: always; page-break-inside: avoid; page-break-after: avoid }\n"
        "cite { margin-left: 30%; margin-right: 4%; text-align: justify; text-indent: 0px; "
        "margin-top: 20px; margin-bottom: 20px; font-family: Times New Roman, serif }\n"
        // A FictionBook citation is a block of its own; an HTML cite names a work inside a line.
        "p cite, li cite, td cite, th cite, dd cite, dt cite, span cite, a cite, i cite, em cite, "
        "b cite, strong cite, h1 cite, h2 cite, h3 cite, h4 cite, h5 cite, h6 cite { display: "
        "inline; margin: 0; font-family: inherit }\n"
        "td, th { text-indent: 0px; font-size: 80%; margin-left: 2px; margin-right: 2px; "
        "margin-top: 2px; margin-bottom: 2px; text-align: left; padding: 5px }\n"
        "th { font-weight: bold }\n"
        "table > caption { padding: 5px; text-indent: 0px; font-size: 80%; font-weight: bold; "
        "text-align: left; background-color: #AAAAAA }\n"
        "body[name=\"notes\"] { font-size: 70% }\n"
        "body[name=\"notes\"] section[id] { text-align: left }\n"
        // A note's number starts the first line of its text.
        "body[name=\"notes\"] section[id] title { display: run-in; text-align: left; font-size: "
        "110%; font-weight: bold; page-break-before: auto; page-break-inside: auto; "
        "page-break-after: auto }\n"
        "body[name=\"notes\"] section[id] title p { text-align: left; display: inline }\n"
        "body[name=\"notes\"] section[id] empty-line { display: inline }\n"
        "pre { display: block; white-space: pre; font-family: \"Courier New\", monospace }\n"
        // Code in running text (FB2's code, HTML's code) stays in its line.
        "code { font-family: \"Courier New\", monospace }\n"
        // The head of an HTML book (its title, style and script texts) is no text of the book.
        "head { display: none }\n"
        // Scripts, style sheets, templates and what the book marks hidden are no text of the
        // book either (noscript is: the reader runs no scripts).
        "script, style, template, [hidden] { display: none }\n"
        // HTML's phrase elements stay in their line (an element the engine does not know is a
        // block), with the look a browser gives them; a font's size 1-7 (or a step from 3) is a
        // share of the text size.
        "font, u, ins, s, strike, del, small, big, tt, kbd, samp, var, dfn, abbr, acronym, mark, "
        "bdi, bdo, time, label, nobr { display: inline }\n"
        "u, ins { text-decoration: underline }\n"
        "s, strike, del { text-decoration: line-through }\n"
        "small { font-size: 83% }\n"
        "big { font-size: 117% }\n"
        "tt, kbd, samp { font-family: \"Courier New\", monospace }\n"
        "dfn, var { font-style: italic }\n"
        "center { text-align: center; text-indent: 0px }\n"
        "font[size=\"1\"], font[size=\"-2\"] { font-size: 63% }\n"
        "font[size=\"2\"], font[size=\"-1\"] { font-size: 82% }\n"
        "font[size=\"3\"] { font-size: 100% }\n"
        "font[size=\"4\"], font[size=\"+1\"] { font-size: 113% }\n"
        "font[size=\"5\"], font[size=\"+2\"] { font-size: 150% }\n"
        "font[size=\"6\"], font[size=\"+3\"] { font-size: 200% }\n"
        "font[size=\"7\"], font[size=\"+4\"] { font-size: 300% }\n"
        // Every file of an EPUB (its chapters, as a converter split them) starts a page.
        "DocFragment { page-break-before: always }\n"
        // A MOBI page-break marker (mbp:pagebreak) starts a new page.
        "pagebreak { display: block; page-break-before: always }\n"
        // Ordered lists count their items. Lists, definitions and quotations are set in from the
        // text; a nested list further in. (The HTML import turns a definition, dd, into a
        // paragraph of its list.)
        "ol { list-style-type: decimal }\n"
        // Bullets go by the depth of unordered lists in one another: discs, then circles, then
        // squares (a numbered list between them does not count).
        "ul { list-style-type: disc }\n"
        "ul ul { list-style-type: circle }\n"
        "ul ul ul { list-style-type: square }\n"
        "ul, ol { margin-top: 0.5em; margin-bottom: 0.5em; margin-left: 1em }\n"
        "ul ul, ul ol, ol ul, ol ol { margin-top: 0em; margin-bottom: 0em }\n"
        "li { text-indent: 0px }\n"
        "dl { margin-top: 0.5em; margin-bottom: 0.5em }\n"
        "dt { font-weight: bold; text-indent: 0px }\n"
        "dd, dl > p { margin-left: 2em; text-indent: 0px }\n"
        "blockquote { margin: 0.5em 2em }\n"
        // Headings stand out from the text: bold, larger the higher their rank, with space around
        // them (in their own em, so a larger heading gets more), never left alone at the bottom
        // of a page.
        "h1, h2, h3, h4, h5, h6 { display: block; font-weight: bold; text-indent: 0px; "
        "text-align: left; margin-top: 0.7em; margin-bottom: 0.4em; "
        "page-break-inside: avoid; page-break-after: avoid }\n"
        "h1 { font-size: 160% }\n"
        "h2 { font-size: 140% }\n"
        "h3 { font-size: 125% }\n"
        "h4 { font-size: 115% }\n"
        "h5 { font-size: 105% }\n"
        "h6 { font-size: 100% }\n");
}
