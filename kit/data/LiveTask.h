#pragma once
// Which rows of `tasks` are live: neither archived nor in the trash. Every
// statement that reads or counts live tasks (and the partial indexes that
// serve them) says so with this one text, so the rule is written once.
//
// A macro rather than a constant so that it joins the literal SQL around it
// at compile time: each statement stays one fixed text, prepared and cached
// as before, and the text the partial indexes' WHERE clauses are matched
// against is the same word for word.
#define TARNWICK_LIVE_TASK "archived = 0 AND deleted_at IS NULL"
