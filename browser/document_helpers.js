// The functions behind the engine's document commands. Each command runs
// "(function(){ <this text> return <one call>; })()", so that a run defines
// nothing that outlives it. Every value a command gives comes as a string
// literal. A function answers a string, an array of strings, or null for
// "nothing". The commands run in a script world of the engine's own, so that
// the page's scripts cannot replace what these functions call.
'use strict';

function lower(text) {
  return String(text).toLowerCase();
}

// The value of an attribute, or null when the element has none. An empty name
// names no attribute: reading it succeeds and gives no value, so that a filter
// with an empty attribute and an empty value lets every element through, and
// one with an empty attribute and a value lets none through.
function attributeValue(element, name) {
  if (name === '') return null;
  try {
    return element.getAttribute(name);
  } catch (error) {
    return null;  // a name that is no attribute name at all
  }
}

// An empty value accepts any element; otherwise the attribute must have a
// value that equals it, letter case aside.
function attributeMatches(element, name, value) {
  if (value === '') return true;
  const actual = attributeValue(element, name);
  return actual !== null && lower(actual) === lower(value);
}

// filter: [tag, attribute, value] or [tag, attribute, value, attribute2, value2].
function elementMatches(element, filter) {
  if (filter[0] !== '' && lower(element.tagName) !== lower(filter[0])) return false;
  if (!attributeMatches(element, filter[1], filter[2])) return false;
  return filter.length < 5 || attributeMatches(element, filter[3], filter[4]);
}

function matchingElements(filter) {
  return Array.prototype.filter.call(document.getElementsByTagName('*'), (element) => elementMatches(element, filter));
}

function firstMatchingElement(filter) {
  const all = document.getElementsByTagName('*');
  for (let i = 0; i < all.length; i++)
    if (elementMatches(all[i], filter)) return all[i];
  return null;
}

// An empty text reads the title; any other sets it.
function title(text) {
  if (text === '') return document.title;
  document.title = text;
  return text;
}

function backgroundColour(colour) {
  if (colour === '') return String(document.bgColor);
  document.bgColor = colour;
  return colour;
}

function linkColours(link, visited, active) {
  document.linkColor = link;
  document.vlinkColor = visited;
  document.alinkColor = active;
  return null;
}

// Points are in the page's own pixels, as the view shows it.
function attributeFromPoint(x, y, name) {
  const element = document.elementFromPoint(x, y);
  if (!element) return null;
  const value = attributeValue(element, name);
  return value === null ? '' : String(value);
}

function tagNameFromPoint(x, y) {
  const element = document.elementFromPoint(x, y);
  return element ? element.tagName.toUpperCase() : null;
}

// The values of one attribute of the matching elements, in document order;
// elements without it give nothing.
function collectAttribute(filter, name) {
  const values = [];
  for (const element of matchingElements(filter)) {
    const value = attributeValue(element, name);
    if (value !== null) values.push(String(value));
  }
  return values;
}

// kind: 'innerHTML', 'innerText', 'outerHTML' or 'outerText'. Read, the outer
// text is the element's text, as the inner text is.
function elementContent(filter, kind) {
  const element = firstMatchingElement(filter);
  if (!element) return null;
  return String(kind === 'outerText' ? element.innerText : element[kind]);
}

function elementAttribute(filter, name) {
  const element = firstMatchingElement(filter);
  if (!element) return null;
  const value = attributeValue(element, name);
  return value === null ? null : String(value);
}

// Answers '' when the content was replaced, null when no element matched or
// the element refused the replacement.
function setElementContent(filter, kind, content) {
  const element = firstMatchingElement(filter);
  if (!element) return null;
  try {
    if (kind === 'outerText' && !('outerText' in element)) element.replaceWith(document.createTextNode(content));
    else element[kind] = content;
  } catch (error) {
    return null;
  }
  return '';
}

// Form fields by name. type and name are compared in lower case; an empty
// value reads the field, any other sets it. Setting a value fires no input or
// change event: the page sees its field changed as by a script of its own,
// and none of its handlers runs inside the engine's command.
function field(type, name, value, optionText) {
  type = lower(type);
  name = lower(name);
  const tags = {textarea: 'textarea', text: 'input', password: 'input', radio: 'input', checkbox: 'input',
                select: 'select'};
  const tag = Object.prototype.hasOwnProperty.call(tags, type) ? tags[type] : null;
  if (tag === null) return 'not found';
  const all = document.getElementsByTagName('*');
  for (let i = 0; i < all.length; i++) {
    const element = all[i];
    if (lower(element.tagName) !== tag) continue;
    const answer = fieldAnswer(element, type, name, value, optionText);
    if (answer !== null) return answer;
  }
  return 'not found';
}

// The answer of one element, or null when the request goes on to the next.
function fieldAnswer(element, type, name, value, optionText) {
  const named = lower(element.name) === name;
  switch (type) {
    case 'textarea':
      return named ? textFieldAnswer(element, value) : null;
    case 'text':
    case 'password':
      return named && lower(element.type) === type ? textFieldAnswer(element, value) : null;
    case 'checkbox':
    case 'radio': {
      const hasCheckedState = element.type === 'checkbox' || element.type === 'radio';
      if (!named || !hasCheckedState) return null;
      if (type === 'checkbox') {
        if (value === '') return element.checked ? '1' : '0';
        element.checked = value === '1';
        return 'done';
      }
      if (value === '') return element.checked ? String(element.value) : null;
      if (lower(element.value) !== lower(value)) return null;
      element.checked = true;
      return 'done';
    }
    case 'select':
      return named ? selectAnswer(element, value, optionText) : null;
  }
  return null;
}

function textFieldAnswer(element, value) {
  if (value === '') return String(element.value);
  element.value = value;
  return 'done';
}

// Reading gives the selected options' texts (or values) joined by "^^";
// setting selects every option whose text (or value) occurs in the value and
// deselects the others.
function selectAnswer(element, value, optionText) {
  let read = '';
  const wanted = lower(value);
  for (const option of Array.from(element.options)) {
    const taken = String(optionText ? option.text : option.value);
    if (value === '') {
      if (option.selected && taken !== '') read += taken + '^^';
    } else {
      option.selected = wanted.indexOf(lower(taken)) >= 0;
    }
  }
  if (value !== '') return 'done';
  return read.length >= 2 ? read.slice(0, -2) : read;
}

// The text field that has the focus, when it holds the selection.
function focusedTextControl() {
  const element = document.activeElement;
  if (!element) return null;
  const tag = lower(element.tagName);
  if (tag !== 'textarea' && tag !== 'input') return null;
  try {
    if (typeof element.selectionStart !== 'number') return null;
  } catch (error) {
    return null;  // inputs without a text selection (check boxes, buttons)
  }
  return element;
}

// Every line break becomes CR LF, runs of CR LF pairs fold into one, and then
// the CRs go: paragraphs come back one line break apart.
function plainText(text) {
  let lines = text.replace(/\r\n|\r|\n/g, '\r\n');
  while (lines.indexOf('\r\n\r\n') >= 0) lines = lines.split('\r\n\r\n').join('\r\n');
  return lines.replace(/\r/g, '');
}

function escapedHtml(text) {
  const box = document.createElement('div');
  box.textContent = text;
  return box.innerHTML;
}

// The selection as plain text, or as the HTML of its ranges.
function selection(asHtml) {
  const control = focusedTextControl();
  if (control) {
    const text = control.value.substring(control.selectionStart, control.selectionEnd);
    return asHtml ? escapedHtml(text) : plainText(text);
  }
  const chosen = window.getSelection();
  if (!chosen || chosen.rangeCount === 0) return '';
  if (!asHtml) return plainText(chosen.toString());
  const box = document.createElement('div');
  for (let i = 0; i < chosen.rangeCount; i++) box.appendChild(chosen.getRangeAt(i).cloneContents());
  return box.innerHTML;
}

function selectionIsEmpty(asHtml) {
  return selection(asHtml) === '' ? '1' : '0';
}

// Replaces the selection by text or HTML. Editable content (and text fields)
// take it through the editing commands, so that it can be undone; elsewhere
// the selected range is replaced in the document.
function paste(content, asText) {
  const command = asText ? 'insertText' : 'insertHTML';
  if (document.queryCommandEnabled(command) && document.execCommand(command, false, content)) return null;
  const control = focusedTextControl();
  if (control) {
    control.setRangeText(content, control.selectionStart, control.selectionEnd, 'end');
    return null;
  }
  const chosen = window.getSelection();
  if (!chosen || chosen.rangeCount === 0) return null;
  const range = chosen.getRangeAt(0);
  const replacement = asText ? document.createTextNode(content) : range.createContextualFragment(content);
  range.deleteContents();
  range.insertNode(replacement);
  return null;
}

// A document command on the selection; an empty value asks for the command's
// own dialog, where it has one.
function documentCommand(name, value) {
  try {
    document.execCommand(name, value === '', value);
  } catch (error) {
    // an unknown command does nothing
  }
  return null;
}

function bodySource() {
  return document.body ? document.body.outerHTML : null;
}
